import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { currentWindow, isDesktopHost, type WindowHandle } from '../host/bridge';
import { ConverterScreen } from './ConverterScreen';

vi.mock('../host/bridge', () => ({
  isDesktopHost: vi.fn(() => false),
  currentWindow: vi.fn(),
}));

const FIELDS = ['Año', 'Mes', 'Día', 'Hora', 'Min', 'Seg'] as const;
const START = new Date(2024, 0, 15, 10, 30, 45, 123);

/** A host answer the test settles by hand. */
function deferred() {
  let settle!: { resolve: () => void; reject: (reason: unknown) => void };
  const promise = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  return { promise, ...settle };
}

let hostAnswers: ReturnType<typeof deferred>[];
let setAlwaysOnTop: ReturnType<typeof vi.fn<(onTop: boolean) => Promise<void>>>;

function inDesktopHost(present: boolean) {
  vi.mocked(isDesktopHost).mockReturnValue(present);
}

function field(name: string): HTMLInputElement {
  return screen.getByRole('spinbutton', { name }) as HTMLInputElement;
}

function results(): string[] {
  return Array.from(document.querySelectorAll('.result-box'), (box) => box.textContent ?? '');
}

function pinIsFilled(): boolean {
  const svg = screen.getByRole('button', { name: 'Fijar ventana' }).querySelector('svg')!;
  return svg.getAttribute('fill') === 'currentColor';
}

const pad = (n: number) => String(n).padStart(2, '0');
function localText(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

async function typeInto(user: ReturnType<typeof userEvent.setup>, name: string, text: string) {
  await user.clear(field(name));
  if (text !== '') await user.type(field(name), text);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(START);
  inDesktopHost(false);
  hostAnswers = [];
  setAlwaysOnTop = vi.fn(() => {
    const answer = deferred();
    hostAnswers.push(answer);
    return answer.promise;
  });
  vi.mocked(currentWindow).mockReturnValue({ label: 'main', setAlwaysOnTop } satisfies WindowHandle);
});

afterEach(() => {
  vi.useRealTimers();
});

// Typing into six fields re-renders the whole screen per key; jsdom is slow at it on a busy machine.
describe('ConverterScreen', { timeout: 20_000 }, () => {
  it('starts from one clock reading: local fields, the instant with its milliseconds, empty timestamp side', () => {
    render(<ConverterScreen />);
    expect(FIELDS.map((name) => field(name).value)).toEqual(['2024', '1', '15', '10', '30', '45']);
    expect(field('Timestamp').value).toBe('');
    expect(results()).toEqual([String(START.getTime()), '']);
  });

  it('shows the headings, the placeholders and the footer texts', () => {
    render(<ConverterScreen />);
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual([
      'Fecha » Timestamp',
      'Timestamp » Fecha',
    ]);
    expect(['YYYY', 'MM', 'DD', 'hh', 'mm', 'ss'].map((text) => screen.getByPlaceholderText(text))).toEqual(
      FIELDS.map(field),
    );
    expect(screen.getByPlaceholderText('Ingrese timestamp...')).toBe(field('Timestamp'));
    const footer = document.querySelector('footer')!;
    expect(Array.from(footer.children, (line) => line.textContent)).toEqual([
      'No Ads\u00a0Free\u00a0Offline',
      'By: zorvadel',
    ]);
    expect(footer.children[0].querySelectorAll('svg')).toHaveLength(3);
  });

  it.each([
    { name: 'Año', min: '0', max: '9999' },
    { name: 'Mes', min: '1', max: '12' },
    { name: 'Día', min: '1', max: '31' },
    { name: 'Hora', min: '0', max: '23' },
    { name: 'Min', min: '0', max: '59' },
    { name: 'Seg', min: '0', max: '59' },
    { name: 'Timestamp', min: '0', max: '9999999999999' },
  ])('limits $name to the range $min to $max', ({ name, min, max }) => {
    render(<ConverterScreen />);
    expect(field(name)).toHaveAttribute('min', min);
    expect(field(name)).toHaveAttribute('max', max);
    expect(field(name)).not.toHaveAttribute('step');
  });

  it('marks the Spanish parts', () => {
    render(<ConverterScreen />);
    for (const heading of screen.getAllByRole('heading')) expect(heading.closest('[lang]')).toHaveAttribute('lang', 'es');
    expect(document.querySelector('footer')).toHaveAttribute('lang', 'en');
  });

  it('names the page, its two forms and its two result boxes for assistive technology', () => {
    render(<ConverterScreen />);
    expect(screen.getByRole('main')).toHaveClass('screen');
    expect(screen.getByRole('heading', { level: 1, name: 'Horalia' })).toHaveClass('visually-hidden');
    expect(screen.getAllByRole('form').map((form) => form.getAttribute('aria-labelledby'))).toHaveLength(2);
    expect(screen.getByRole('form', { name: 'Fecha » Timestamp' })).toHaveClass('date-form');
    expect(screen.getByRole('form', { name: 'Timestamp » Fecha' })).toHaveClass('timestamp-form');
    expect(screen.getByRole('group', { name: 'Resultado en milisegundos' })).toHaveTextContent(String(START.getTime()));
    expect(screen.getByRole('group', { name: 'Resultado en fecha' })).toHaveTextContent('');
    // One announcer speaks the changes; the boxes are no live regions of their own.
    for (const box of document.querySelectorAll('.result-box')) expect(box).not.toHaveAttribute('aria-live');
  });

  describe('announcements', () => {
    function alerts(): string[] {
      return screen.queryAllByRole('alert').map((alert) => alert.textContent ?? '');
    }

    it('says nothing at start, then each converted result and each copy, as a fresh alert element', async () => {
      const user = userEvent.setup();
      render(<ConverterScreen />);
      expect(alerts()).toEqual([]);
      await typeInto(user, 'Timestamp', '0');
      await user.keyboard('{Enter}');
      expect(alerts()).toEqual([`Fecha: ${localText(0)}`]);
      const first = screen.getByRole('alert');
      await user.keyboard('{Enter}');
      expect(alerts()).toEqual([`Fecha: ${localText(0)}`]);
      expect(screen.getByRole('alert')).not.toBe(first);
      await user.click(field('Seg'));
      await user.keyboard('{Enter}');
      expect(alerts()).toEqual([`Timestamp: ${START.getTime() - 123}`]);
      await user.click(screen.getAllByRole('button', { name: 'Copiar' })[0]);
      expect(alerts()).toEqual(['Copiado']);
      await user.click(screen.getByRole('button', { name: 'Restablecer' }));
      expect(alerts()).toEqual([`Timestamp: ${START.getTime()}`]);
      expect(screen.getByRole('alert').closest('.visually-hidden')).not.toBeNull();
    });

    it('leaves the announcement as it was when a conversion fails', async () => {
      const user = userEvent.setup();
      render(<ConverterScreen />);
      await user.click(field('Timestamp'));
      await user.keyboard('{Enter}');
      expect(alerts()).toEqual([]);
    });
  });

  it('keeps the result rows and their copy buttons outside the forms', () => {
    render(<ConverterScreen />);
    const copyButtons = screen.getAllByRole('button', { name: 'Copiar' });
    expect(copyButtons).toHaveLength(2);
    for (const button of copyButtons) expect(button.closest('form')).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Convertir' }).map((b) => b.closest('form'))).toEqual(
      Array.from(document.querySelectorAll('form')),
    );
  });

  describe('host detection', () => {
    it('in a plain browser shows one reset in the flow above the first heading and no pin', () => {
      render(<ConverterScreen />);
      const [reset, ...more] = screen.getAllByRole('button', { name: 'Restablecer' });
      expect(more).toHaveLength(0);
      expect(reset).not.toHaveClass('corner-button');
      const firstHeading = screen.getAllByRole('heading', { level: 2 })[0];
      expect(reset.compareDocumentPosition(firstHeading) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
      expect(screen.queryByRole('button', { name: 'Fijar ventana' })).toBeNull();
    });

    it('inside the desktop host shows the corner reset and the pin instead', () => {
      inDesktopHost(true);
      render(<ConverterScreen />);
      const [reset, ...more] = screen.getAllByRole('button', { name: 'Restablecer' });
      expect(more).toHaveLength(0);
      expect(reset).toHaveClass('corner-button');
      const pin = screen.getByRole('button', { name: 'Fijar ventana' });
      expect(pin).toHaveClass('corner-button');
      expect(pin).toHaveAttribute('aria-pressed', 'false');
      expect(pinIsFilled()).toBe(false);
    });

    it('asks again on every render', () => {
      const { rerender } = render(<ConverterScreen />);
      expect(screen.queryByRole('button', { name: 'Fijar ventana' })).toBeNull();
      inDesktopHost(true);
      rerender(<ConverterScreen />);
      expect(screen.getByRole('button', { name: 'Fijar ventana' })).toBeInTheDocument();
    });
  });

  describe('date to timestamp', () => {
    it.each([
      { typed: ['2024', '3', '10', '2', '30', '0'], date: [2024, 2, 10, 2, 30, 0], how: 'Enter' },
      { typed: ['1970', '1', '1', '0', '0', '0'], date: [1970, 0, 1, 0, 0, 0], how: 'button' },
      { typed: ['2023', '2', '30', '0', '0', '0'], date: [2023, 2, 2, 0, 0, 0], how: 'Enter' },
      // A cleared day is day 0: the last day of the month before.
      { typed: ['2024', '3', '', '10', '30', '45'], date: [2024, 1, 29, 10, 30, 45], how: 'Enter' },
      { typed: ['2e3', '1.0e1', '50e-1', '0', '0', '0'], date: [2000, 9, 5, 0, 0, 0], how: 'button' },
    ])('converts $typed (submitted by $how)', async ({ typed, date, how }) => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      for (const [i, name] of FIELDS.entries()) await typeInto(user, name, typed[i]);
      if (how === 'Enter') await user.type(field('Seg'), '{Enter}');
      else await user.click(within(document.querySelectorAll('form')[0]).getByRole('button', { name: 'Convertir' }));
      const [y, mo, d, h, mi, s] = date;
      expect(results()[0]).toBe(String(new Date(y, mo, d, h, mi, s).getTime()));
      // The fields keep what was typed.
      expect(FIELDS.map((name) => field(name).value)).toEqual(typed);
    });

    it('converts the untouched fields to the start instant cut to whole seconds', async () => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.type(field('Año'), '{Enter}');
      expect(results()[0]).toBe(String(START.getTime() - 123));
    });
  });

  describe('timestamp to date', () => {
    it.each(['0', '1700000000000', '9999999999999', '1e3', '10.0'])('converts "%s"', async (text) => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.type(field('Timestamp'), `${text}{Enter}`);
      expect(results()[1]).toBe(localText(parseInt(text, 10)));
      expect(field('Timestamp').value).toBe(text);
    });

    it.each(['', '.5e1'])('leaves the shown date as it was for "%s"', async (text) => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.type(field('Timestamp'), '1000{Enter}');
      const shown = results()[1];
      expect(shown).toBe(localText(1000));
      await typeInto(user, 'Timestamp', text);
      await user.type(field('Timestamp'), '{Enter}');
      expect(results()[1]).toBe(shown);
      expect(field('Timestamp').value).toBe(text);
    });

    it('changes nothing when the empty form is submitted first', async () => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.click(within(document.querySelectorAll('form')[1]).getByRole('button', { name: 'Convertir' }));
      expect(results()).toEqual([String(START.getTime()), '']);
    });
  });

  describe('resetToNow', () => {
    it.each([false, true])('refills everything from the clock (desktop host: %s)', async (host) => {
      inDesktopHost(host);
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      for (const name of FIELDS) await typeInto(user, name, '7');
      await user.type(field('Seg'), '{Enter}');
      await user.type(field('Timestamp'), '1000{Enter}');
      const later = new Date(2031, 5, 30, 23, 59, 58, 987);
      vi.setSystemTime(later);
      await user.click(screen.getByRole('button', { name: 'Restablecer' }));
      expect(FIELDS.map((name) => field(name).value)).toEqual(['2031', '6', '30', '23', '59', '58']);
      expect(field('Timestamp').value).toBe('');
      expect(results()).toEqual([String(later.getTime()), '']);
    });

    it('keeps the window pinned', async () => {
      inDesktopHost(true);
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.click(screen.getByRole('button', { name: 'Fijar ventana' }));
      await act(async () => hostAnswers[0].resolve());
      await user.click(screen.getByRole('button', { name: 'Restablecer' }));
      expect(screen.getByRole('button', { name: 'Fijar ventana' })).toHaveAttribute('aria-pressed', 'true');
      expect(pinIsFilled()).toBe(true);
      expect(setAlwaysOnTop).toHaveBeenCalledOnce();
    });

    it('leaves a lone minus sign in the timestamp field but refills a date field showing one', async () => {
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      await user.type(field('Timestamp'), '-');
      await typeInto(user, 'Año', '-');
      await user.click(screen.getByRole('button', { name: 'Restablecer' }));
      expect(field('Año').value).toBe('2024');
      // The minus is still there: the next digit joins it.
      await user.type(field('Timestamp'), '5');
      expect(field('Timestamp').value).toBe('-5');
    });
  });

  describe('pin toggle', () => {
    it('flips the icon at once and follows the host answer', async () => {
      inDesktopHost(true);
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      const pin = screen.getByRole('button', { name: 'Fijar ventana' });
      await user.click(pin);
      expect(pinIsFilled()).toBe(true);
      expect(setAlwaysOnTop).toHaveBeenLastCalledWith(true);
      await act(async () => hostAnswers[0].resolve());
      expect(pin).toHaveAttribute('aria-pressed', 'true');
      await user.click(pin);
      expect(pinIsFilled()).toBe(false);
      expect(setAlwaysOnTop).toHaveBeenLastCalledWith(false);
      await act(async () => hostAnswers[1].resolve());
      expect(pinIsFilled()).toBe(false);
      expect(pin).toHaveAttribute('aria-pressed', 'false');
    });

    it('asks for the same state on two quick clicks and ends flipped once', async () => {
      inDesktopHost(true);
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      const pin = screen.getByRole('button', { name: 'Fijar ventana' });
      await user.click(pin);
      await user.click(pin);
      expect(setAlwaysOnTop.mock.calls).toEqual([[true], [true]]);
      await act(async () => {
        hostAnswers[0].resolve();
        hostAnswers[1].resolve();
      });
      expect(pinIsFilled()).toBe(true);
      expect(pin).toHaveAttribute('aria-pressed', 'true');
      await user.click(pin);
      expect(setAlwaysOnTop).toHaveBeenLastCalledWith(false);
    });

    it('keeps pinned as it was when the host refuses', async () => {
      inDesktopHost(true);
      const user = userEvent.setup({ delay: null });
      render(<ConverterScreen />);
      const pin = screen.getByRole('button', { name: 'Fijar ventana' });
      await user.click(pin);
      expect(pinIsFilled()).toBe(true);
      await act(async () => hostAnswers[0].reject('refused'));
      expect(pinIsFilled()).toBe(false);
      expect(pin).toHaveAttribute('aria-pressed', 'false');
      await user.click(pin);
      expect(setAlwaysOnTop).toHaveBeenLastCalledWith(true);
    });
  });
});
