import { PinnedIcon } from '../controls/icons';

/** The pin in the top-right corner, filled while pressed, as the desktop host shows it. */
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
