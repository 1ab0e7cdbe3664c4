import { CopyButton } from '../controls/CopyButton';

/** A converter's result and its copy button; kept outside the form so copying never submits. */
export function ResultRow({ value }: { value: number | string }) {
  return (
    <div className="result-row">
      <div className="result-box" aria-live="polite">
        {String(value)}
      </div>
      <CopyButton value={value} />
    </div>
  );
}
