import { useLayoutEffect, useRef } from 'react';

export interface NumberFieldProps {
  /** Shown on a line of its own above the input. */
  label?: string;
  placeholder: string;
  min: number;
  max: number;
  /** What the field shows; its owner stores the text each edit reports and passes it back. */
  value: number | string;
  /** Called on every edit with the input's text: empty while it holds no valid number. */
  onChange: (text: string) => void;
  /** The input's accessible name when it has no visible label. */
  accessibleName?: string;
}

/**
 * Whether `value` must replace the text the input shows. An input holding no valid
 * number (a lone "-", "2e") reports the empty text, so comparing loosely keeps the
 * user's half-typed text; a number compares by value, so "05" stays when set to 5.
 */
export function valueDiffersFromShown(value: number | string, shown: string): boolean {
  if (typeof value === 'number') {
    return Number(shown || 0) !== value || (value === 0 && shown === '');
  }
  return value !== shown;
}

export function NumberField({
  label,
  placeholder,
  min,
  max,
  value,
  onChange,
  accessibleName,
}: NumberFieldProps) {
  // The input is left uncontrolled: a controlled number input would rewrite its
  // text on every render and wipe partial typing that is not yet a number.
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const element = input.current;
    if (element && valueDiffersFromShown(value, element.value)) {
      element.value = String(value);
    }
  });

  return (
    <div className="number-field">
      {label !== undefined && <label className="number-field-label">{label}</label>}
      <input
        ref={input}
        className="number-field-input"
        type="number"
        placeholder={placeholder}
        min={min}
        max={max}
        aria-label={accessibleName ?? label}
        onInput={(event) => onChange(event.currentTarget.value)}
      />
    </div>
  );
}
