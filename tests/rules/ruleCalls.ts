// The date rules called in a batch inside the engine under test: each call answers the rule's
// value, or the error it threw as "Name: message". Hosts whose steps travel as JSON text carry
// the batches in batchText/readBatch, which keep the numbers JSON has no text for.
import {
  dateToTimestamp,
  formatLocalDateTime,
  timestampToDate,
  type DateParts,
} from '../../page/src/rules/dateRules';

export type RuleCall =
  | { readonly rule: 'dateToTimestamp'; readonly argument: DateParts }
  | { readonly rule: 'timestampToDate'; readonly argument: string }
  | { readonly rule: 'formatLocalDateTime'; readonly argument: number };

export type Outcome = { value: number | string } | { error: string };

function callRule(call: RuleCall): number | string {
  switch (call.rule) {
    case 'dateToTimestamp':
      return dateToTimestamp(call.argument);
    case 'timestampToDate':
      return timestampToDate(call.argument);
    case 'formatLocalDateTime':
      return formatLocalDateTime(call.argument);
    default:
      throw new TypeError(`no rule ${JSON.stringify((call as { rule: unknown }).rule)}`);
  }
}

export function callRules(calls: readonly RuleCall[]): Outcome[] {
  return calls.map((call) => {
    try {
      return { value: callRule(call) };
    } catch (error) {
      return { error: `${(error as Error).name}: ${(error as Error).message}` };
    }
  });
}

// NaN, the infinities and -0 would reach the other side as null or 0: they travel as
// {"number": "<text>"} instead, which no call or outcome holds otherwise.
function writeNumber(_key: string, value: unknown): unknown {
  if (typeof value !== 'number') return value;
  if (Object.is(value, -0)) return { number: '-0' };
  return Number.isFinite(value) ? value : { number: String(value) };
}

function readNumber(_key: string, value: unknown): unknown {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return value;
  const keys = Object.keys(value);
  const text = (value as { number?: unknown }).number;
  return keys.length === 1 && typeof text === 'string' ? Number(text) : value;
}

export function batchText(value: readonly RuleCall[] | readonly Outcome[]): string {
  return JSON.stringify(value, writeNumber);
}

export function readBatch<T extends readonly RuleCall[] | readonly Outcome[]>(text: string): T {
  return JSON.parse(text, readNumber) as T;
}
