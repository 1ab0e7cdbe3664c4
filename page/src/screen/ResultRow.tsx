import { CopyButton } from '../controls/CopyButton';

/**
 * A converter's result and its copy button; kept outside the form so copying never submits.
 * The box is named, so an empty result is still found and read; changes are announced by the
 * screen's announcer.
 */
export function ResultRow({ value, label }: { value: number | string; label: string }) {
  return (
    <div className="result-row">
      <div className="result-box" role="group" aria-label={label}>
        {String(value)}
      </div>
      <CopyButton value={value} />
    </div>
  );
}
