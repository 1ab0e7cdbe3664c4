/** What a reset (and the first render) loads into the screen from one clock reading. */
export interface ClockFields {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
  /** The instant itself, milliseconds included. */
  timestamp: number;
}

/** The local calendar values of `instant` (milliseconds since the epoch). */
export function clockFields(instant: number): ClockFields {
  const local = new Date(instant);
  return {
    year: local.getFullYear(),
    month: local.getMonth() + 1,
    day: local.getDate(),
    hour: local.getHours(),
    minute: local.getMinutes(),
    second: local.getSeconds(),
    timestamp: instant,
  };
}
