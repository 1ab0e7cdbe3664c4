// The checks of the date rules in one time zone, for any engine that runs the page: the engine
// answers batches of rule calls, and the shared case tables say what each call gives there.
import { expect, it } from 'vitest';
import type { DateParts } from '../../page/src/rules/dateRules';
import {
  MAX_TIMESTAMP_FIELD,
  dateToTimestampCases,
  failingTexts,
  formatCases,
  invalidDateFields,
  invalidInstants,
  knownZone,
  leadingDigitsCases,
  roundTripCases,
  summerDate,
  timestampToDateCases,
  winterDate,
  type Zone,
} from '../../page/src/rules/dateRules.cases';
import type { Outcome, RuleCall } from './ruleCalls';

export interface RulesRunner {
  /** The zone that the engine's own Intl names. */
  timeZone(): Promise<string>;
  /** Runs the calls in order inside the engine: one outcome per call. */
  run(calls: readonly RuleCall[]): Promise<Outcome[]>;
}

export const toTimestamp = (fields: DateParts): RuleCall => ({ rule: 'dateToTimestamp', argument: fields });
export const toDate = (text: string): RuleCall => ({ rule: 'timestampToDate', argument: text });
export const format = (instant: number): RuleCall => ({ rule: 'formatLocalDateTime', argument: instant });

export const INVALID: Outcome = { error: 'RangeError: Invalid time value' };

interface Check {
  readonly call: RuleCall;
  readonly expected: Outcome;
  /** Names the case when the check fails. */
  readonly label?: string;
}

/** Runs every check's call in one batch, then compares the outcomes in order. */
async function expectOutcomes(runner: RulesRunner, checks: readonly Check[]): Promise<void> {
  const outcomes = await runner.run(checks.map(({ call }) => call));
  expect(outcomes).toHaveLength(checks.length);
  checks.forEach(({ expected, label }, index) => {
    expect(outcomes[index], label).toEqual(expected);
  });
}

/**
 * Declares, in the enclosing describe, the checks of the zone's rows and of the rows that hold
 * in any zone. `runner` is read when a check runs, so a beforeAll may set it up.
 */
export function zoneChecks(zone: Zone, runner: () => RulesRunner, zoneCheckTitle: string): void {
  it(zoneCheckTitle, async () => {
    // Time zone data may answer with an older name of the same zone.
    expect(knownZone(await runner().timeZone())).toBe(zone);
  });

  it('converts the rows of its zone', async () => {
    await expectOutcomes(runner(), [
      ...dateToTimestampCases
        .filter((row) => row.zone === zone)
        .flatMap(({ fields, shown, local }) => [
          { call: toTimestamp(fields), expected: { value: Number(shown) }, label: JSON.stringify(fields) },
          { call: format(Number(shown)), expected: { value: local }, label: shown },
        ]),
      ...timestampToDateCases
        .filter((row) => row.zone === zone)
        .map(({ text, date }) => ({ call: toDate(text), expected: { value: date }, label: text })),
      ...formatCases
        .filter((row) => row.zone === zone)
        .map(({ instant, date }) => ({ call: format(instant), expected: { value: date }, label: String(instant) })),
    ]);
  });

  it('gives the zone its own result for the same fields', async () => {
    await expectOutcomes(runner(), [
      { call: toTimestamp(winterDate.fields), expected: { value: Number(winterDate.shown[zone]) } },
      { call: toTimestamp(summerDate.fields), expected: { value: Number(summerDate.shown[zone]) } },
    ]);
  });

  it('writes first-form results back as the dates they mean', async () => {
    const results = await runner().run(roundTripCases.map(({ fields }) => toTimestamp(fields)));
    expect(results).toHaveLength(roundTripCases.length);
    const back: Check[] = roundTripCases.flatMap(({ fields, date, dateIn }, index) => {
      const expected = { value: dateIn?.[zone] ?? date };
      const label = JSON.stringify(fields);
      const result = results[index]!;
      expect('value' in result, label).toBe(true);
      const instant = (result as { value: number }).value;
      return [
        { call: format(instant), expected, label },
        ...(instant >= 0 && instant <= MAX_TIMESTAMP_FIELD
          ? [{ call: toDate(String(instant)), expected, label }]
          : []),
      ];
    });
    await expectOutcomes(runner(), back);
  });

  it('reads only the leading digits of a timestamp text', async () => {
    const outcomes = await runner().run(leadingDigitsCases.flatMap(({ text, ms }) => [toDate(text), format(ms)]));
    expect(outcomes).toHaveLength(2 * leadingDigitsCases.length);
    leadingDigitsCases.forEach(({ text }, index) => {
      expect(outcomes[2 * index], text).toEqual(outcomes[2 * index + 1]);
    });
  });

  it('fails with "Invalid time value" where no valid instant results', async () => {
    await expectOutcomes(runner(), [
      ...failingTexts.map((text) => ({ call: toDate(text), expected: INVALID, label: text })),
      ...invalidInstants.map((instant) => ({ call: format(instant), expected: INVALID, label: String(instant) })),
      ...invalidDateFields.map((fields) => ({
        call: toTimestamp(fields),
        expected: INVALID,
        label: JSON.stringify(fields),
      })),
    ]);
  });
}
