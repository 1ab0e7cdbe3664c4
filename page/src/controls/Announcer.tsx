import { createContext, useCallback, useContext, useState } from 'react';

/** Says one short text to assistive technology. */
export type Announce = (text: string) => void;

export interface Announcement {
  text: string;
  /** Counts the announcements made; each one becomes an element of its own. */
  count: number;
}

const AnnounceContext = createContext<Announce>(() => {});

/** Lets the controls inside announce through their screen's announcer. */
export const AnnounceProvider = AnnounceContext.Provider;

/** The announce function of the nearest provider; outside one it says nothing. */
export function useAnnounce(): Announce {
  return useContext(AnnounceContext);
}

/** The last announcement and the function that makes the next. */
export function useAnnouncements(): { said: Announcement; announce: Announce } {
  const [said, setSaid] = useState<Announcement>({ text: '', count: 0 });
  const announce = useCallback<Announce>((text) => setSaid((last) => ({ text, count: last.count + 1 })), []);
  return { said, announce };
}

/**
 * Shows nothing; speaks the last announcement. A newly inserted alert element is what every
 * engine reports, the desktop web view included (it reports no change inside a live region), so
 * each announcement is a fresh element in place of the last, even when the text repeats.
 */
export function Announcer({ said }: { said: Announcement }) {
  return (
    <div className="visually-hidden">
      {said.count > 0 && (
        <div key={said.count} role="alert">
          {said.text}
        </div>
      )}
    </div>
  );
}
