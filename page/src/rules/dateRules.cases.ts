// Cases for the date rules, shared by the Node run (one process per TZ) and
// the Chromium run (one emulated zone per context). Every expectation was
// worked out by hand from the zone's offsets and checked against a bare Date
// in Chromium; none comes from the rules themselves.
import type { DateParts } from './dateRules';

export const ZONES = [
  'UTC',
  // Fixed at UTC-5 with no summer time (the sign of Etc/ zones is inverted).
  'Etc/GMT+5',
  'America/New_York',
  'Europe/Berlin',
  // +10:30 in winter, +11:00 in summer: the clocks move by 30 minutes.
  'Australia/Lord_Howe',
  // +05:30 until 1986-01-01 00:00, then +05:45.
  'Asia/Kathmandu',
] as const;

export type Zone = (typeof ZONES)[number];

/** Other names that time zone data gives the same zones. */
const ALIASES: Readonly<Record<string, Zone>> = {
  'Etc/UTC': 'UTC',
  'Etc/GMT': 'UTC',
  'Etc/Universal': 'UTC',
  'Asia/Katmandu': 'Asia/Kathmandu',
};

/** The zone a run is in, by name, or undefined when no case names it. */
export function knownZone(name: string | undefined): Zone | undefined {
  return ZONES.find((zone) => zone === name) ?? (name === undefined ? undefined : ALIASES[name]);
}

export interface DateCase {
  readonly fields: DateParts;
  readonly zone: Zone;
  /** What the screen shows: String() of the result. */
  readonly shown: string;
  /** The same instant written in local time. */
  readonly local: string;
}

export const dateToTimestampCases: readonly DateCase[] = [
  { fields: [2024, 1, 15, 10, 30, 45], zone: 'UTC', shown: '1705314645000', local: '2024-01-15 10:30:45' },
  { fields: [2024, 1, 15, 10, 30, 45], zone: 'Etc/GMT+5', shown: '1705332645000', local: '2024-01-15 10:30:45' },
  // A field typed back with the value it was loaded with gives the same result.
  { fields: ['2024', '01', '15.0', '10', '30', '45'], zone: 'UTC', shown: '1705314645000', local: '2024-01-15 10:30:45' },
  { fields: [1970, 1, 1, 0, 0, 0], zone: 'UTC', shown: '0', local: '1970-01-01 00:00:00' },
  { fields: ['1970', '1', '1', '-0', '-0', '-0'], zone: 'UTC', shown: '0', local: '1970-01-01 00:00:00' },
  { fields: [1970, 1, 1, 0, 0, 0], zone: 'Etc/GMT+5', shown: '18000000', local: '1970-01-01 00:00:00' },
  { fields: [1969, 12, 31, 23, 59, 59], zone: 'UTC', shown: '-1000', local: '1969-12-31 23:59:59' },
  { fields: [99, 6, 15, 12, 0, 0], zone: 'UTC', shown: '929448000000', local: '1999-06-15 12:00:00' },
  { fields: ['0099', 1, 1, 0, 0, 0], zone: 'UTC', shown: '915148800000', local: '1999-01-01 00:00:00' },
  { fields: [0, 1, 1, 0, 0, 0], zone: 'UTC', shown: '-2208988800000', local: '1900-01-01 00:00:00' },
  { fields: ['', 1, 1, 0, 0, 0], zone: 'UTC', shown: '-2208988800000', local: '1900-01-01 00:00:00' },
  { fields: [100, 1, 1, 0, 0, 0], zone: 'UTC', shown: '-59011459200000', local: '0100-01-01 00:00:00' },
  { fields: [2023, 2, 29, 0, 0, 0], zone: 'UTC', shown: '1677628800000', local: '2023-03-01 00:00:00' },
  { fields: [2023, 2, 30, 0, 0, 0], zone: 'UTC', shown: '1677715200000', local: '2023-03-02 00:00:00' },
  { fields: [2024, 2, 30, 0, 0, 0], zone: 'UTC', shown: '1709251200000', local: '2024-03-01 00:00:00' },
  { fields: [2024, 4, 31, 0, 0, 0], zone: 'UTC', shown: '1714521600000', local: '2024-05-01 00:00:00' },
  { fields: [2024, 1, '', 0, 0, 0], zone: 'UTC', shown: '1703980800000', local: '2023-12-31 00:00:00' },
  { fields: [2024, '', 15, 12, 0, 0], zone: 'UTC', shown: '1702641600000', local: '2023-12-15 12:00:00' },
  { fields: [99, '', 15, 0, 0, 0], zone: 'UTC', shown: '913680000000', local: '1998-12-15 00:00:00' },
  // The earliest that the fields allow: the carry leaves year 99 as it is.
  { fields: [100, '', '', 0, 0, 0], zone: 'UTC', shown: '-59014224000000', local: '0099-11-30 00:00:00' },
  { fields: ['', '', '', '', '', ''], zone: 'UTC', shown: '-2211753600000', local: '1899-11-30 00:00:00' },
  // The latest that the fields allow.
  { fields: [9999, 12, 31, 23, 59, 59], zone: 'UTC', shown: '253402300799000', local: '9999-12-31 23:59:59' },
  { fields: ['2e3', '1.0e1', '50e-1', 0, 0, 0], zone: 'UTC', shown: '970704000000', local: '2000-10-05 00:00:00' },
  // 02:00 to 03:00 is skipped: read with the offset from before, -05:00.
  { fields: [2024, 3, 10, 2, 30, 0], zone: 'America/New_York', shown: '1710055800000', local: '2024-03-10 03:30:00' },
  // 01:00 to 02:00 happens twice: the first, at -04:00.
  { fields: [2024, 11, 3, 1, 30, 0], zone: 'America/New_York', shown: '1730611800000', local: '2024-11-03 01:30:00' },
  { fields: [2024, 3, 31, 2, 30, 0], zone: 'Europe/Berlin', shown: '1711848600000', local: '2024-03-31 03:30:00' },
  { fields: [2024, 10, 27, 2, 30, 0], zone: 'Europe/Berlin', shown: '1729989000000', local: '2024-10-27 02:30:00' },
  // 02:00 to 02:30 is skipped: read at +10:30, it is 2024-10-05 15:45 UTC.
  { fields: [2024, 10, 6, 2, 15, 0], zone: 'Australia/Lord_Howe', shown: '1728143100000', local: '2024-10-06 02:45:00' },
  // 01:30 to 02:00 happens twice: the first, at +11:00, is 2024-04-06 14:45 UTC.
  { fields: [2024, 4, 7, 1, 45, 0], zone: 'Australia/Lord_Howe', shown: '1712414700000', local: '2024-04-07 01:45:00' },
  // The island kept +10:00 until 1981.
  { fields: [1970, 1, 1, 0, 0, 0], zone: 'Australia/Lord_Howe', shown: '-36000000', local: '1970-01-01 00:00:00' },
  { fields: [1970, 1, 1, 0, 0, 0], zone: 'Asia/Kathmandu', shown: '-19800000', local: '1970-01-01 00:00:00' },
  { fields: [1985, 12, 31, 23, 59, 59], zone: 'Asia/Kathmandu', shown: '504901799000', local: '1985-12-31 23:59:59' },
  // 00:00 to 00:15 is skipped: read at +05:30, it reads back 15 minutes later.
  { fields: [1986, 1, 1, 0, 10, 0], zone: 'Asia/Kathmandu', shown: '504902400000', local: '1986-01-01 00:25:00' },
  { fields: [1986, 1, 1, 0, 15, 0], zone: 'Asia/Kathmandu', shown: '504901800000', local: '1986-01-01 00:15:00' },
];

/** Fields outside every range a form lets through, which yield no valid instant. */
export const invalidDateFields: readonly DateParts[] = [
  [300000, 1, 1, 0, 0, 0],
  [-300000, 1, 1, 0, 0, 0],
  ['x', 1, 1, 0, 0, 0],
  [2024, 1, 1, 0, 0, Number.POSITIVE_INFINITY],
];

/** One set of fields, with its result in each zone. */
export interface ZoneResults {
  readonly fields: DateParts;
  readonly shown: Readonly<Record<Zone, string>>;
}

export const winterDate: ZoneResults = {
  fields: [2024, 1, 15, 10, 30, 45],
  shown: {
    UTC: '1705314645000',
    'Etc/GMT+5': '1705332645000',
    'America/New_York': '1705332645000',
    'Europe/Berlin': '1705311045000',
    'Australia/Lord_Howe': '1705275045000',
    'Asia/Kathmandu': '1705293945000',
  },
};

export const summerDate: ZoneResults = {
  fields: [2024, 7, 15, 10, 30, 45],
  shown: {
    UTC: '1721039445000',
    'Etc/GMT+5': '1721057445000',
    'America/New_York': '1721053845000',
    'Europe/Berlin': '1721032245000',
    'Australia/Lord_Howe': '1721001645000',
    'Asia/Kathmandu': '1721018745000',
  },
};

/** Clock readings used to convert the two dates above out of their season. */
export const midJanuary = Date.UTC(2024, 0, 15, 12, 0, 0);
export const midJuly = Date.UTC(2024, 6, 15, 12, 0, 0);

export interface TextCase {
  readonly text: string;
  readonly zone: Zone;
  readonly date: string;
}

export const timestampToDateCases: readonly TextCase[] = [
  { text: '0', zone: 'UTC', date: '1970-01-01 00:00:00' },
  { text: '0', zone: 'Etc/GMT+5', date: '1969-12-31 19:00:00' },
  { text: '0', zone: 'America/New_York', date: '1969-12-31 19:00:00' },
  { text: '0', zone: 'Europe/Berlin', date: '1970-01-01 01:00:00' },
  { text: '0', zone: 'Australia/Lord_Howe', date: '1970-01-01 10:00:00' },
  { text: '0', zone: 'Asia/Kathmandu', date: '1970-01-01 05:30:00' },
  { text: '999', zone: 'UTC', date: '1970-01-01 00:00:00' },
  { text: '1000', zone: 'UTC', date: '1970-01-01 00:00:01' },
  { text: '1705314645999', zone: 'UTC', date: '2024-01-15 10:30:45' },
  { text: '1700000000000', zone: 'UTC', date: '2023-11-14 22:13:20' },
  { text: '9999999999999', zone: 'UTC', date: '2286-11-20 17:46:39' },
  { text: '9999999999999', zone: 'Etc/GMT+5', date: '2286-11-20 12:46:39' },
  { text: '9999999999999', zone: 'America/New_York', date: '2286-11-20 12:46:39' },
  { text: '9999999999999', zone: 'Europe/Berlin', date: '2286-11-20 18:46:39' },
  { text: '9999999999999', zone: 'Australia/Lord_Howe', date: '2286-11-21 04:46:39' },
  { text: '9999999999999', zone: 'Asia/Kathmandu', date: '2286-11-20 23:31:39' },
  { text: '1e3', zone: 'UTC', date: '1970-01-01 00:00:00' },
  { text: '1000000000000000e-3', zone: 'UTC', date: '33658-09-27 01:46:40' },
  { text: '8640000000000000e-3', zone: 'UTC', date: '275760-09-13 00:00:00' },
  { text: '8640000000000000e-3', zone: 'Etc/GMT+5', date: '275760-09-12 19:00:00' },
  // The zones' yearly rules still hold in the last valid year.
  { text: '8640000000000000e-3', zone: 'America/New_York', date: '275760-09-12 20:00:00' },
  { text: '8640000000000000e-3', zone: 'Europe/Berlin', date: '275760-09-13 02:00:00' },
  { text: '8640000000000000e-3', zone: 'Australia/Lord_Howe', date: '275760-09-13 10:30:00' },
  { text: '8640000000000000e-3', zone: 'Asia/Kathmandu', date: '275760-09-13 05:45:00' },
  // Two instants an hour (or half an hour) apart that read the same.
  { text: '1730611800000', zone: 'America/New_York', date: '2024-11-03 01:30:00' },
  { text: '1730615400000', zone: 'America/New_York', date: '2024-11-03 01:30:00' },
  { text: '1712414700000', zone: 'Australia/Lord_Howe', date: '2024-04-07 01:45:00' },
  { text: '1712416500000', zone: 'Australia/Lord_Howe', date: '2024-04-07 01:45:00' },
  // Too small to be told from zero, yet read as -5 ms.
  { text: '-5e-400', zone: 'UTC', date: '1969-12-31 23:59:59' },
];

/** The milliseconds that a text's leading digits give, in every zone. */
export interface LeadingDigitsCase {
  readonly text: string;
  readonly ms: number;
}

export const leadingDigitsCases: readonly LeadingDigitsCase[] = [
  { text: '1700000000000', ms: 1700000000000 },
  { text: '0001700000000000', ms: 1700000000000 },
  { text: '10.0', ms: 10 },
  { text: '1e3', ms: 1 },
  { text: '1.5e3', ms: 1 },
  { text: '50e-1', ms: 50 },
  { text: '0.5e1', ms: 0 },
  { text: '-0', ms: 0 },
  { text: '1000000000000000e-3', ms: 1000000000000000 },
  { text: '8640000000000000e-3', ms: 8640000000000000 },
  { text: '-5e-400', ms: -5 },
  { text: '-8640000000000000', ms: -8640000000000000 },
  // Texts whose leading digits and value lie seconds apart.
  { text: '50000e-1', ms: 50000 },
  { text: '5000.9e3', ms: 5000 },
  { text: '-7000.5', ms: -7000 },
  // Texts no numeric field holds, read as an unprefixed integer text is.
  { text: '  +42000', ms: 42000 },
  { text: '0x3E8', ms: 1000 },
];

/** Texts that yield no valid instant. */
export const failingTexts: readonly string[] = [
  '',
  '.5e1',
  '-.5',
  '8640000000000001e-3',
  // A whole value the timestamp field lets through, with leading digits beyond the range.
  '8640000000001000e-3',
  '8640000000000001',
  '-8640000000000001',
  'abc',
];

export interface FormatCase {
  readonly instant: number;
  readonly zone: Zone;
  readonly date: string;
}

export const formatCases: readonly FormatCase[] = [
  // Years up to 0 are written 1 - year: year 0 is 0001, year -1 is 0002.
  { instant: -62167219200000, zone: 'UTC', date: '0001-01-01 00:00:00' },
  { instant: -62135596800001, zone: 'UTC', date: '0001-12-31 23:59:59' },
  { instant: -62198755200000, zone: 'UTC', date: '0002-01-01 00:00:00' },
  { instant: -8640000000000000, zone: 'UTC', date: '271822-04-20 00:00:00' },
  { instant: -8640000000000000, zone: 'Etc/GMT+5', date: '271822-04-19 19:00:00' },
  // Before standard time the zone kept local mean time, +05:41:16.
  { instant: -8640000000000000, zone: 'Asia/Kathmandu', date: '271822-04-20 05:41:16' },
  { instant: 8640000000000000, zone: 'UTC', date: '275760-09-13 00:00:00' },
  { instant: 1000000000000000, zone: 'Etc/GMT+5', date: '33658-09-26 20:46:40' },
  // Milliseconds are dropped, never rounded.
  { instant: 1705314645999, zone: 'UTC', date: '2024-01-15 10:30:45' },
  { instant: -1, zone: 'UTC', date: '1969-12-31 23:59:59' },
];

export const invalidInstants: readonly number[] = [
  Number.NaN,
  Number.POSITIVE_INFINITY,
  Number.NEGATIVE_INFINITY,
  8640000000000001,
  -8640000000000001,
];

/**
 * Fields whose result, written back in local time, is the date they mean
 * after their carries: `date` in every zone but those listed in `dateIn`,
 * where a skipped time reads later.
 */
export interface RoundTripCase {
  readonly fields: DateParts;
  readonly date: string;
  readonly dateIn?: Readonly<Partial<Record<Zone, string>>>;
}

export const roundTripCases: readonly RoundTripCase[] = [
  { fields: [2023, 2, 30, 0, 0, 0], date: '2023-03-02 00:00:00' },
  { fields: [2023, 2, 29, 0, 0, 0], date: '2023-03-01 00:00:00' },
  { fields: [2024, 2, 30, 0, 0, 0], date: '2024-03-01 00:00:00' },
  { fields: [2024, 4, 31, 0, 0, 0], date: '2024-05-01 00:00:00' },
  { fields: [2024, 1, '', 0, 0, 0], date: '2023-12-31 00:00:00' },
  { fields: [2024, '', 15, 12, 0, 0], date: '2023-12-15 12:00:00' },
  { fields: [99, '', 15, 0, 0, 0], date: '1998-12-15 00:00:00' },
  { fields: ['0099', 6, 15, 12, 0, 0], date: '1999-06-15 12:00:00' },
  { fields: ['2e3', '1.0e1', '50e-1', 0, 0, 0], date: '2000-10-05 00:00:00' },
  { fields: [2024, 3, 10, 2, 30, 0], date: '2024-03-10 02:30:00', dateIn: { 'America/New_York': '2024-03-10 03:30:00' } },
  { fields: [2024, 3, 31, 2, 30, 0], date: '2024-03-31 02:30:00', dateIn: { 'Europe/Berlin': '2024-03-31 03:30:00' } },
  { fields: [2024, 10, 6, 2, 15, 0], date: '2024-10-06 02:15:00', dateIn: { 'Australia/Lord_Howe': '2024-10-06 02:45:00' } },
  { fields: [1986, 1, 1, 0, 10, 0], date: '1986-01-01 00:10:00', dateIn: { 'Asia/Kathmandu': '1986-01-01 00:25:00' } },
  { fields: [2024, 11, 3, 1, 30, 0], date: '2024-11-03 01:30:00' },
  { fields: [2024, 4, 7, 1, 45, 0], date: '2024-04-07 01:45:00' },
  { fields: [2024, 10, 27, 2, 30, 0], date: '2024-10-27 02:30:00' },
  // Beyond the fields' ranges the same carries go on.
  { fields: [2024, 13, 1, 0, 0, 0], date: '2025-01-01 00:00:00' },
  { fields: [2024, 0, 1, 0, 0, 0], date: '2023-12-01 00:00:00' },
  { fields: [2024, 1, 1, 24, 0, 0], date: '2024-01-02 00:00:00' },
  { fields: [2024, 1, 1, 0, 90, 0], date: '2024-01-01 01:30:00' },
  { fields: [2024, 1, 1, 0, 0, 60], date: '2024-01-01 00:01:00' },
  { fields: [2024, 1, 1, 0, 0, -1], date: '2023-12-31 23:59:59' },
  // Results outside the timestamp field's range still write back.
  { fields: [100, '', '', 0, 0, 0], date: '0099-11-30 00:00:00' },
  { fields: ['', '', '', '', '', ''], date: '1899-11-30 00:00:00' },
  { fields: [9999, 12, 31, 23, 59, 59], date: '9999-12-31 23:59:59' },
];

/** The timestamp field's maximum. */
export const MAX_TIMESTAMP_FIELD = 9999999999999;
