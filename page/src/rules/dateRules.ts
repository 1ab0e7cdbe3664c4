// Date and timestamp rules. (Signatures only; the rules land separately.)

/** The six values of the first form: year, month (1 is January), day, hour, minute, second. */
export type DateParts = readonly [
  year: number | string,
  month: number | string,
  day: number | string,
  hour: number | string,
  minute: number | string,
  second: number | string,
];

export function dateToTimestamp(parts: DateParts): number {
  void parts;
  throw new Error('not implemented');
}

export function timestampToDate(text: string): string {
  void text;
  throw new Error('not implemented');
}

export function formatLocalDateTime(instant: number): string {
  void instant;
  throw new Error('not implemented');
}
