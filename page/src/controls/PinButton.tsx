import { PinnedIcon } from './icons';

/** The pin in the top-right corner that keeps the window above others, filled while pressed. */
export function PinButton({ pressed, onToggle }: { pressed: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className="icon-button pin-button corner-button corner-button-right"
      lang="es"
      aria-label="Fijar ventana"
      aria-pressed={pressed}
      onClick={onToggle}
    >
      <PinnedIcon filled={pressed} />
    </button>
  );
}
