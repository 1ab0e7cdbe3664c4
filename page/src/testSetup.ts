import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

// Every test starts from an empty document: what one renders is unmounted after it.
afterEach(cleanup);
