import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CopyButton } from './CopyButton';

const CHECK_PATH = 'M5 12l5 5l10 -10';

function showsCheckMark(): boolean {
  return screen.getByRole('button', { name: 'Copiar' }).querySelector(`path[d="${CHECK_PATH}"]`) !== null;
}

function stubClipboard(writeText: (text: string) => Promise<void>) {
  const clipboard = { writeText: vi.fn(writeText) };
  Object.defineProperty(navigator, 'clipboard', { value: clipboard, configurable: true });
  return clipboard;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  Reflect.deleteProperty(navigator, 'clipboard');
});

describe('CopyButton', () => {
  it.each([
    { value: 1705314645000, text: '1705314645000' },
    { value: -1000, text: '-1000' },
    { value: 0, text: '0' },
    { value: '2024-01-15 10:30:45', text: '2024-01-15 10:30:45' },
    { value: '', text: '' },
  ])('writes $value to the clipboard as "$text" and shows the check mark', ({ value, text }) => {
    const clipboard = stubClipboard(() => Promise.resolve());
    render(<CopyButton value={value} />);
    expect(showsCheckMark()).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Copiar' }));
    expect(clipboard.writeText).toHaveBeenCalledExactlyOnceWith(text);
    expect(showsCheckMark()).toBe(true);
  });

  it('is a plain button that submits nothing', () => {
    render(<CopyButton value={1} />);
    expect(screen.getByRole('button', { name: 'Copiar' })).toHaveAttribute('type', 'button');
  });

  it('removes the check mark one second after the first of several clicks', () => {
    const clipboard = stubClipboard(() => Promise.resolve());
    render(<CopyButton value={42} />);
    const button = screen.getByRole('button', { name: 'Copiar' });
    fireEvent.click(button);
    act(() => vi.advanceTimersByTime(400));
    fireEvent.click(button);
    act(() => vi.advanceTimersByTime(400));
    fireEvent.click(button);
    expect(clipboard.writeText).toHaveBeenCalledTimes(3);
    act(() => vi.advanceTimersByTime(199));
    expect(showsCheckMark()).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(showsCheckMark()).toBe(false);
  });

  it('shows the check mark for a full second again after the next click', () => {
    stubClipboard(() => Promise.resolve());
    render(<CopyButton value={42} />);
    const button = screen.getByRole('button', { name: 'Copiar' });
    fireEvent.click(button);
    act(() => vi.advanceTimersByTime(1500));
    fireEvent.click(button);
    act(() => vi.advanceTimersByTime(999));
    expect(showsCheckMark()).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(showsCheckMark()).toBe(false);
  });

  it('stays silent when the clipboard refuses the write', async () => {
    const clipboard = stubClipboard(() => Promise.reject(new DOMException('denied', 'NotAllowedError')));
    render(<CopyButton value="x" />);
    fireEvent.click(screen.getByRole('button', { name: 'Copiar' }));
    // Let the rejection settle; an unhandled one would fail the run.
    await act(async () => {
      await Promise.resolve();
    });
    expect(clipboard.writeText).toHaveBeenCalledOnce();
    expect(showsCheckMark()).toBe(true);
  });

  it('still confirms when the page has no clipboard access at all', () => {
    Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
    render(<CopyButton value="x" />);
    fireEvent.click(screen.getByRole('button', { name: 'Copiar' }));
    expect(showsCheckMark()).toBe(true);
    act(() => vi.advanceTimersByTime(1000));
    expect(showsCheckMark()).toBe(false);
  });
});
