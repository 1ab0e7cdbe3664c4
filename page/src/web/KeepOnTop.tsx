import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { floatingWindows, furnish } from './floatingWindow';
import { PinButton } from '../controls/PinButton';

/** The window the converter floats in: the size of the desktop program's window. */
const FLOATING_SIZE = { width: 700, height: 670 };

/**
 * Keeps `children` on top of other windows in the browser: where picture-in-picture windows exist,
 * a pin moves them into one and back. They live in one element of their own that is moved between
 * the two documents, never re-rendered elsewhere, so every field, result and timer carries over.
 * Without picture-in-picture, `children` render as they are and there is no pin.
 */
export function KeepOnTop({ children }: { children: ReactNode }) {
  const [windows] = useState(floatingWindows);
  const [frame] = useState(() => document.createElement('div'));
  const home = useRef<HTMLDivElement>(null);
  const floating = useRef<Window | null>(null);
  const opening = useRef(false);
  const [pinned, setPinned] = useState(false);
  // Like the desktop pin, the icon answers a click at once and settles on `pinned` afterwards.
  const [pinShown, setPinShown] = useState(false);

  useLayoutEffect(() => {
    if (!windows) return;
    home.current?.append(frame);
    return () => {
      floating.current?.close();
      frame.remove();
    };
  }, [windows, frame]);

  const bringBack = () => {
    floating.current = null;
    home.current?.append(frame);
    setPinned(false);
    setPinShown(false);
  };

  const togglePin = () => {
    setPinShown((shown) => !shown);
    if (floating.current) {
      floating.current.close(); // its pagehide brings the converter back
      return;
    }
    if (opening.current || !windows) return; // the window asked for is on its way
    opening.current = true;
    windows.requestWindow(FLOATING_SIZE).then(
      (opened) => {
        opening.current = false;
        furnish(opened.document);
        opened.document.body.append(frame);
        floating.current = opened;
        opened.addEventListener('pagehide', bringBack, { once: true });
        setPinned(true);
        setPinShown(true);
      },
      () => {
        opening.current = false;
        setPinShown(pinned);
      },
    );
  };

  if (!windows) return <>{children}</>;
  return (
    <div ref={home}>
      {createPortal(
        <>
          <PinButton pressed={pinShown} onToggle={togglePin} />
          {children}
        </>,
        frame,
      )}
    </div>
  );
}
