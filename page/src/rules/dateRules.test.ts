// Runs once per time zone: the TZ environment variable picks the zone, and
// the rows named after that zone run besides the rows that hold in any zone.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dateToTimestamp, formatLocalDateTime, timestampToDate } from './dateRules';
import {
  MAX_TIMESTAMP_FIELD,
  dateToTimestampCases,
  failingTexts,
  formatCases,
  invalidDateFields,
  invalidInstants,
  knownZone,
  leadingDigitsCases,
  midJanuary,
  midJuly,
  roundTripCases,
  summerDate,
  timestampToDateCases,
  winterDate,
} from './dateRules.cases';

const zone = knownZone(process.env.TZ ?? Intl.DateTimeFormat().resolvedOptions().timeZone);
const inZone = <T extends { zone: string }>(rows: readonly T[]): T[] =>
  rows.filter((row) => row.zone === zone);

/** it.each fails on an empty table; a zone that no row names skips instead. */
const eachRow = <T extends object>(rows: readonly T[]) =>
  rows.length > 0 ? it.each(rows) : it.skip.each([{} as T]);

describe(`date rules in ${zone ?? 'an unlisted zone'}`, () => {
  describe('dateToTimestamp', () => {
    eachRow(inZone(dateToTimestampCases))('$fields shows $shown ($local)', ({ fields, shown, local }) => {
      const result = dateToTimestamp(fields);
      expect(String(result)).toBe(shown);
      expect(Object.is(result, -0)).toBe(false);
      expect(formatLocalDateTime(result)).toBe(local);
    });

    it.each(invalidDateFields.map((fields) => ({ fields })))(
      'fails on $fields with "Invalid time value"',
      ({ fields }) => {
        expect(() => dateToTimestamp(fields)).toThrow(new RangeError('Invalid time value'));
      },
    );

    it.skipIf(!zone)('gives the same fields a result that depends on the zone', () => {
      if (!zone) return;
      expect(String(dateToTimestamp(winterDate.fields))).toBe(winterDate.shown[zone]);
      expect(String(dateToTimestamp(summerDate.fields))).toBe(summerDate.shown[zone]);
    });

    describe.skipIf(!zone)('with the clock in the other season', () => {
      afterEach(() => {
        vi.useRealTimers();
      });

      it.each([
        { clock: midJanuary, season: 'January', dates: summerDate },
        { clock: midJuly, season: 'July', dates: winterDate },
      ])('uses the offset of the entered date when run in $season', ({ clock, dates }) => {
        if (!zone) return;
        vi.useFakeTimers({ toFake: ['Date'] });
        vi.setSystemTime(clock);
        expect(Date.now()).toBe(clock);
        expect(String(dateToTimestamp(dates.fields))).toBe(dates.shown[zone]);
      });
    });

    it.each(roundTripCases)('writes $fields back as the date it means', ({ fields, date, dateIn }) => {
      const expected = (zone && dateIn?.[zone]) ?? date;
      const result = dateToTimestamp(fields);
      expect(formatLocalDateTime(result)).toBe(expected);
      // What the first form shows, typed into the second, reads back the same.
      if (result >= 0 && result <= MAX_TIMESTAMP_FIELD) {
        expect(timestampToDate(String(result))).toBe(expected);
      }
    });

    it('shows every result as plain digits', () => {
      for (const { fields } of [...dateToTimestampCases, ...roundTripCases]) {
        expect(String(dateToTimestamp(fields))).toMatch(/^-?(0|[1-9][0-9]{0,14})$/);
      }
    });
  });

  describe('timestampToDate', () => {
    eachRow(inZone(timestampToDateCases))('reads $text as $date', ({ text, date }) => {
      expect(timestampToDate(text)).toBe(date);
    });

    it.each(leadingDigitsCases)('reads only the leading digits of $text ($ms ms)', ({ text, ms }) => {
      expect(timestampToDate(text)).toBe(formatLocalDateTime(ms));
    });

    it.each(failingTexts)('fails on "%s" with "Invalid time value"', (text) => {
      expect(() => timestampToDate(text)).toThrow(new RangeError('Invalid time value'));
    });
  });

  describe('formatLocalDateTime', () => {
    eachRow(inZone(formatCases))('writes $instant as $date', ({ instant, date }) => {
      expect(formatLocalDateTime(instant)).toBe(date);
    });

    it.each(invalidInstants)('fails on %s with "Invalid time value"', (instant) => {
      expect(() => formatLocalDateTime(instant)).toThrow(new RangeError('Invalid time value'));
    });

    it('writes ASCII digits, "-", ":" and one space only', () => {
      for (const { instant } of formatCases) {
        expect(formatLocalDateTime(instant)).toMatch(/^[0-9]{4,6}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$/);
      }
    });
  });
});
