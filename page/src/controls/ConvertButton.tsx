import type { ReactNode } from 'react';
import { CornerRightDownIcon } from './icons';

/** The submit button of a converter: a face over a slowly turning gradient rim. */
export function ConvertButton({ icon }: { icon: ReactNode }) {
  return (
    <button type="submit" className="convert-button" aria-label="Convertir">
      <span className="convert-button-rim" aria-hidden="true" />
      <span className="convert-button-face">
        {icon}
        <CornerRightDownIcon />
      </span>
    </button>
  );
}
