import { useEffect, useState } from 'react';
import { useAnnounce } from './Announcer';
import { CheckIcon, CopyIcon } from './icons';

/** Starts the clipboard write without waiting for it; a refused write goes unnoticed. */
function writeToClipboard(text: string): void {
  try {
    navigator.clipboard?.writeText(text).catch(() => {});
  } catch {
    // Some web views throw instead of rejecting when clipboard access is denied.
  }
}

export function CopyButton({ value }: { value: number | string }) {
  const [copied, setCopied] = useState(false);
  const announce = useAnnounce();

  // One timer per time the check mark appears; further clicks while it shows
  // leave the flag true, so they neither restart nor cancel it.
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1000);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () => {
    setCopied(true);
    writeToClipboard(String(value));
    // Said on every click, as the check mark answers every click.
    announce('Copiado');
  };

  return (
    <button type="button" className="copy-button" aria-label="Copiar" onClick={copy}>
      {copied ? <CheckIcon /> : <CopyIcon />}
    </button>
  );
}
