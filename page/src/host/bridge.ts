// Page side of the host bridge. (Interface only; the desktop host's transport lands separately.)

/** True inside the desktop host, which places its bridge object before any page script runs. */
export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && '__HORALIA_HOST__' in window;
}

/** Calls a command of the desktop host; rejects with the host's reason (a JSON value). */
export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  void command;
  void args;
  return Promise.reject('the desktop host is not available');
}

export interface WindowHandle {
  readonly label: string;
  setAlwaysOnTop(onTop: boolean): Promise<void>;
}

/** The window that shows this page. */
export function currentWindow(): WindowHandle {
  return {
    label: 'main',
    setAlwaysOnTop: () => Promise.reject('the desktop host is not available'),
  };
}
