import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConverterScreen } from '../screen/ConverterScreen';
import { KeepOnTop } from './KeepOnTop';

interface FloatingStub extends EventTarget {
  document: Document;
  closed: boolean;
  /** Closes it as the browser does, whoever asks: pagehide, then the document is gone. */
  close(): void;
}

/**
 * A stand-in for the browser's picture-in-picture windows: each one shows a document of its own,
 * in a frame outside the rendered tree (jsdom has no second top-level window).
 */
function floatingWindowsStub() {
  const opened: FloatingStub[] = [];
  let refuse = false;
  const requestWindow = vi.fn(async () => {
    if (refuse) throw new DOMException('no user activation', 'NotAllowedError');
    const frame = document.createElement('iframe');
    document.documentElement.append(frame);
    const floating = Object.assign(new EventTarget(), {
      document: frame.contentDocument!,
      closed: false,
      close() {
        floating.closed = true;
        floating.dispatchEvent(new Event('pagehide'));
        frame.remove();
      },
    });
    opened.push(floating);
    return floating as unknown as Window;
  });
  return {
    requestWindow,
    opened,
    refuseWindows() {
      refuse = true;
    },
  };
}

let stub: ReturnType<typeof floatingWindowsStub>;

function pin(shownIn: HTMLElement = document.body) {
  return within(shownIn).getByRole('button', { name: 'Fijar ventana' });
}

function resultsIn(shownIn: Document): string[] {
  return Array.from(shownIn.querySelectorAll('.result-box'), (box) => box.textContent ?? '');
}

function showConverter() {
  return render(
    <KeepOnTop>
      <ConverterScreen />
    </KeepOnTop>,
  );
}

beforeEach(() => {
  stub = floatingWindowsStub();
});

afterEach(() => {
  delete (window as { documentPictureInPicture?: unknown }).documentPictureInPicture;
  document.head.querySelectorAll('style[data-test]').forEach((style) => style.remove());
});

function offerFloatingWindows() {
  const offered = window as { documentPictureInPicture?: unknown };
  offered.documentPictureInPicture = { requestWindow: stub.requestWindow };
}

describe('KeepOnTop', { timeout: 20_000 }, () => {
  it('without picture-in-picture renders the screen as it is, with no pin', () => {
    const alone = render(<ConverterScreen />);
    const plain = alone.container.innerHTML;
    alone.unmount();
    const { container } = showConverter();
    expect(screen.queryByRole('button', { name: 'Fijar ventana' })).toBeNull();
    expect(container.innerHTML.replace(/\d{10,}/g, 'N')).toBe(plain.replace(/\d{10,}/g, 'N'));
  });

  it('shows the pin in the top-right corner, not pressed, like the desktop host', () => {
    offerFloatingWindows();
    showConverter();
    expect(pin()).toHaveClass('pin-button', 'corner-button', 'corner-button-right');
    expect(pin()).toHaveAttribute('aria-pressed', 'false');
    expect(pin().querySelector('svg')).toHaveAttribute('fill', 'none');
  });

  it('moves the converter into a 700×670 window with its values and styles, and back when the pin is clicked there', async () => {
    offerFloatingWindows();
    const style = document.createElement('style');
    style.dataset.test = '';
    style.textContent = '.screen { color: rgb(1, 2, 3); }';
    document.head.append(style);
    const user = userEvent.setup({ delay: null });
    showConverter();
    await user.type(screen.getByRole('spinbutton', { name: 'Timestamp' }), '1700000000000');

    await user.click(pin());
    expect(stub.requestWindow).toHaveBeenCalledWith({ width: 700, height: 670 });
    const floating = stub.opened[0]!.document;
    expect(document.querySelector('.screen')).toBeNull();
    expect(floating.querySelector('.screen')).not.toBeNull();
    expect(pin(floating.body).getAttribute('aria-pressed')).toBe('true');
    expect(pin(floating.body).querySelector('svg')!.getAttribute('fill')).toBe('currentColor');
    const shownStyle = floating.defaultView!.getComputedStyle(floating.querySelector('.screen')!);
    expect(shownStyle.color).toBe('rgb(1, 2, 3)');
    expect(floating.body.getAttribute('style')).toBe(document.body.getAttribute('style'));

    // Elements of the floating document come from its own realm, which jest-dom's matchers refuse.
    // The screen works where it now is: a typed timestamp and Enter convert.
    const moved = within(floating.body);
    const timestampField = moved.getByRole('spinbutton', { name: 'Timestamp' }) as HTMLInputElement;
    expect(timestampField.value).toBe('1700000000000');
    await user.type(timestampField, '{Enter}');
    const converted = resultsIn(floating)[1];
    expect(converted).toMatch(/^2023-11-1[45] \d\d:\d\d:20$/);

    await user.click(pin(floating.body));
    expect(stub.opened[0]!.closed).toBe(true);
    expect(floating.querySelector('.screen')).toBeNull();
    expect(screen.getByRole('spinbutton', { name: 'Timestamp' })).toHaveValue(1700000000000);
    expect(resultsIn(document)[1]).toBe(converted);
    expect(pin()).toHaveAttribute('aria-pressed', 'false');
  });

  it('brings the converter back when the window is closed from outside', async () => {
    offerFloatingWindows();
    const user = userEvent.setup({ delay: null });
    showConverter();
    await user.click(pin());
    act(() => stub.opened[0]!.close());
    expect(document.querySelector('.screen')).not.toBeNull();
    expect(pin()).toHaveAttribute('aria-pressed', 'false');
  });

  it('keeps the converter in the tab when the browser refuses the window', async () => {
    offerFloatingWindows();
    stub.refuseWindows();
    const user = userEvent.setup({ delay: null });
    showConverter();
    await user.click(pin());
    expect(document.querySelector('.screen')).not.toBeNull();
    expect(pin()).toHaveAttribute('aria-pressed', 'false');
  });

  it('opens one window for two quick clicks', async () => {
    offerFloatingWindows();
    showConverter();
    await act(async () => {
      pin().click();
      pin().click();
    });
    expect(stub.requestWindow).toHaveBeenCalledTimes(1);
    expect(pin(stub.opened[0]!.document.body).getAttribute('aria-pressed')).toBe('true');
  });
});
