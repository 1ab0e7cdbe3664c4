import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ConverterScreen } from './screen/ConverterScreen';
import './theme/theme.css';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ConverterScreen />
    </StrictMode>,
  );
}
