// Date and timestamp rules: pure conversions between the six date fields, the
// timestamp text and the date text, all in the local time zone of the web view.
import { lightFormat } from 'date-fns';

/** The six values of the first form: year, month (1 is January), day, hour, minute, second. */
export type DateParts = readonly [
  year: number | string,
  month: number | string,
  day: number | string,
  hour: number | string,
  minute: number | string,
  second: number | string,
];

/** Instants run 100,000,000 days either way of 1970-01-01T00:00:00Z. */
const MAX_INSTANT = 8_640_000_000_000_000;

const DATE_TEXT_PATTERN = 'yyyy-MM-dd HH:mm:ss';

function invalidTimeValue(): RangeError {
  return new RangeError('Invalid time value');
}

/**
 * A field's value as a number: numbers as they are, texts by the language's
 * own conversion, so "" is 0, "2e3" is 2000 and "0099" is 99.
 */
function readField(value: number | string): number {
  return Number(value);
}

/**
 * Years 0 to 99 (after cutting toward zero) mean 1900 to 1999. Applied to the
 * year as entered, before any carry from the month.
 */
function fullYear(year: number): number {
  const whole = Math.trunc(year);
  return whole >= 0 && whole <= 99 ? 1900 + whole : year;
}

/**
 * The local date and time of the fields as an instant in milliseconds.
 * Throws RangeError "Invalid time value" when the fields yield no valid
 * instant, which no set of fields within their ranges does.
 */
export function dateToTimestamp(parts: DateParts): number {
  const [year, month, day, hour, minute, second] = parts.map(readField);
  // The Date constructor carries months, days and times over, and reads a
  // skipped or repeated local time with the offset from before the change.
  // Its own 0..99 year rule is a no-op here: fullYear never leaves a year
  // whose whole part is 0..99, and the carry from the month (year 100 with
  // an empty month is December of 99) comes after the rule, as it must.
  const instant = new Date(
    fullYear(year),
    month - 1,
    day,
    hour,
    minute,
    second,
  ).getTime();
  if (Number.isNaN(instant)) {
    throw invalidTimeValue();
  }
  return instant;
}

/**
 * The date text of the instant that the timestamp text's leading digits
 * give, in local time. Only the leading digits count: "1e3" is 1 ms and
 * ".5e1" is no number at all.
 * Throws RangeError "Invalid time value" when no valid instant is read.
 */
export function timestampToDate(text: string): string {
  // No radix on purpose: the field's text is read the way the language reads
  // an unprefixed integer text. Adding 0 turns a read of -0 into 0.
  const instant = Number.parseInt(text) + 0;
  return formatLocalDateTime(instant);
}

/**
 * The instant as "yyyy-MM-dd HH:mm:ss" in local time. Milliseconds are
 * dropped, never rounded; years up to 0 are written 1 - year (year 0 is
 * 0001) and years beyond 9999 in full.
 * Throws RangeError "Invalid time value" for an invalid instant.
 */
export function formatLocalDateTime(instant: number): string {
  if (!Number.isFinite(instant) || Math.abs(instant) > MAX_INSTANT) {
    throw invalidTimeValue();
  }
  // date-fns' year token writes 1 - year for years up to 0 and pads to four
  // digits only, which is the layout wanted for every valid instant. These
  // tokens need no locale, so the light formatter writes the same text.
  return lightFormat(instant, DATE_TEXT_PATTERN);
}
