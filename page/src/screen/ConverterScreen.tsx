import { useRef, useState, type FormEvent } from 'react';
import { AnnounceProvider, Announcer, useAnnouncements } from '../controls/Announcer';
import { ConvertButton } from '../controls/ConvertButton';
import { NumberField } from '../controls/NumberField';
import { PinButton } from '../controls/PinButton';
import {
  AdCircleOffIcon,
  CalendarClockIcon,
  FreeRightsIcon,
  NetworkOffIcon,
  ReloadIcon,
  RubberStampIcon,
} from '../controls/icons';
import { currentWindow, isDesktopHost } from '../host/bridge';
import { dateToTimestamp, timestampToDate } from '../rules/dateRules';
import { DateFieldRow, type DateFieldEntry } from './DateFieldRow';
import { ResultRow } from './ResultRow';
import { clockFields, type ClockFields } from './clockFields';

type FieldValue = number | string;

function ResetButton({ className, onReset }: { className: string; onReset: () => void }) {
  return (
    <button
      type="button"
      className={`icon-button reset-button ${className}`}
      aria-label="Restablecer"
      onClick={onReset}
    >
      <ReloadIcon />
    </button>
  );
}

export function ConverterScreen() {
  const [start] = useState<ClockFields>(() => clockFields(Date.now()));
  const [year, setYear] = useState<FieldValue>(start.year);
  const [month, setMonth] = useState<FieldValue>(start.month);
  const [day, setDay] = useState<FieldValue>(start.day);
  const [hour, setHour] = useState<FieldValue>(start.hour);
  const [minute, setMinute] = useState<FieldValue>(start.minute);
  const [second, setSecond] = useState<FieldValue>(start.second);
  const [timestampResult, setTimestampResult] = useState(start.timestamp);
  const [timestampInput, setTimestampInput] = useState('');
  const [dateResult, setDateResult] = useState('');
  const [pinned, setPinned] = useState(false);
  // The pin icon answers a click at once; it settles on `pinned` when the host answers.
  const [pinShown, setPinShown] = useState(false);
  const pinnedNow = useRef(pinned);
  const { said, announce } = useAnnouncements();

  // Checked on every render: the host's bridge object is there before the page runs.
  const inDesktopHost = isDesktopHost();

  const resetToNow = () => {
    const now = clockFields(Date.now());
    setTimestampInput('');
    setDateResult('');
    setTimestampResult(now.timestamp);
    setYear(now.year);
    setMonth(now.month);
    setDay(now.day);
    setHour(now.hour);
    setMinute(now.minute);
    setSecond(now.second);
    announce(`Timestamp: ${now.timestamp}`);
  };

  const togglePin = () => {
    const wanted = !pinned;
    setPinShown((shown) => !shown);
    currentWindow()
      .setAlwaysOnTop(wanted)
      .then(
        () => {
          pinnedNow.current = wanted;
          setPinned(wanted);
          setPinShown(wanted);
        },
        () => setPinShown(pinnedNow.current),
      );
  };

  const convertDate = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const timestamp = dateToTimestamp([year, month, day, hour, minute, second]);
    setTimestampResult(timestamp);
    announce(`Timestamp: ${timestamp}`);
  };

  const convertTimestamp = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    try {
      const date = timestampToDate(timestampInput);
      setDateResult(date);
      announce(`Fecha: ${date}`);
    } catch (error) {
      // A text that names no valid instant leaves the shown date as it was.
      if (!(error instanceof RangeError)) throw error;
    }
  };

  const dateFields: DateFieldEntry[] = [
    { label: 'Año', placeholder: 'YYYY', min: 0, max: 9999, value: year, onChange: setYear },
    { label: 'Mes', placeholder: 'MM', min: 1, max: 12, value: month, onChange: setMonth },
    { label: 'Día', placeholder: 'DD', min: 1, max: 31, value: day, onChange: setDay, className: 'date-field-day' },
  ];
  const timeFields: DateFieldEntry[] = [
    { label: 'Hora', placeholder: 'hh', min: 0, max: 23, value: hour, onChange: setHour },
    { label: 'Min', placeholder: 'mm', min: 0, max: 59, value: minute, onChange: setMinute },
    { label: 'Seg', placeholder: 'ss', min: 0, max: 59, value: second, onChange: setSecond },
  ];

  return (
    <main className="screen" lang="es">
      <AnnounceProvider value={announce}>
        <h1 className="visually-hidden">Horalia</h1>
        {inDesktopHost && (
          <>
            <ResetButton className="corner-button corner-button-left" onReset={resetToNow} />
            <PinButton pressed={pinShown} onToggle={togglePin} />
          </>
        )}

        <section className="converter converter-date">
          {!inDesktopHost && (
            <div className="inline-reset">
              <ResetButton className="inline-reset-button" onReset={resetToNow} />
            </div>
          )}
          <h2 className="heading" id="heading-date">
            Fecha » Timestamp
          </h2>
          <form className="date-form" aria-labelledby="heading-date" onSubmit={convertDate}>
            <DateFieldRow separator="|" fields={dateFields} />
            <DateFieldRow separator=":" fields={timeFields} />
            <div className="date-convert">
              <ConvertButton icon={<RubberStampIcon />} />
            </div>
          </form>
          <ResultRow value={timestampResult} label="Resultado en milisegundos" />
        </section>

        <section className="converter converter-timestamp">
          <h2 className="heading" id="heading-timestamp">
            Timestamp » Fecha
          </h2>
          <form className="timestamp-form" aria-labelledby="heading-timestamp" onSubmit={convertTimestamp}>
            <NumberField
              placeholder="Ingrese timestamp..."
              min={0}
              max={9999999999999}
              value={timestampInput}
              onChange={setTimestampInput}
              accessibleName="Timestamp"
            />
            <div className="timestamp-convert">
              <ConvertButton icon={<CalendarClockIcon />} />
            </div>
          </form>
          <ResultRow value={dateResult} label="Resultado en fecha" />
        </section>

        <footer className="footer" lang="en">
          <div className="footer-line">
            <AdCircleOffIcon />
            {'No Ads\u00a0'}
            <FreeRightsIcon />
            {'Free\u00a0'}
            <NetworkOffIcon />
            {'Offline'}
          </div>
          <div className="footer-line">By: zorvadel</div>
        </footer>
      </AnnounceProvider>
      <Announcer said={said} />
    </main>
  );
}
