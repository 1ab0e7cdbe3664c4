import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { registerSW } from 'virtual:pwa-register';
import { ConverterScreen } from '../screen/ConverterScreen';
import { KeepOnTop } from './KeepOnTop';
import '../theme/theme.css';

// The web version's entry: the same screen, kept available offline by the service worker and
// able to float above other windows where the browser allows it.
registerSW({ immediate: true });

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <KeepOnTop>
        <ConverterScreen />
      </KeepOnTop>
    </StrictMode>,
  );
}
