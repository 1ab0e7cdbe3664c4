import { useRef, type ReactNode } from 'react';
import { isDesktopHost } from '../host/bridge';
import { CornerRightDownIcon } from './icons';
import { useSteppedTurn } from './useSteppedTurn';

/** The submit button of a converter: a face over a slowly turning gradient rim. */
export function ConvertButton({ icon }: { icon: ReactNode }) {
  // The desktop host paints without a GPU compositor; there the rim turns in small steps
  // so that an idle window does not keep a core busy.
  const stepped = isDesktopHost();
  const rim = useRef<HTMLSpanElement>(null);
  useSteppedTurn(rim, stepped);
  const rimClass = stepped ? 'convert-button-rim convert-button-rim-stepped' : 'convert-button-rim';
  return (
    <button type="submit" className="convert-button" aria-label="Convertir">
      <span ref={rim} className={rimClass} aria-hidden="true" />
      <span className="convert-button-face">
        {icon}
        <CornerRightDownIcon />
      </span>
    </button>
  );
}
