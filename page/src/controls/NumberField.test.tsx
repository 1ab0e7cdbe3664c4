import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { NumberField, valueDiffersFromShown } from './NumberField';

/** An owner that stores each reported text and passes it back, as the screen does. */
function Owner({ initial, onChange }: { initial: number | string; onChange?: (text: string) => void }) {
  const [value, setValue] = useState<number | string>(initial);
  return (
    <NumberField
      label="Mes"
      placeholder="MM"
      min={-99}
      max={9999}
      value={value}
      onChange={(text) => {
        onChange?.(text);
        setValue(text);
      }}
    />
  );
}

describe('valueDiffersFromShown', () => {
  it.each([
    [5, '05', false],
    [5, '5', false],
    [5, '5.0', false],
    [5, '', true],
    [5, '6', true],
    [0, '', true],
    [0, '0', false],
    [0, '-0', false],
    [2000, '2e3', false],
    ['', '', false],
    ['05', '05', false],
    ['5', '05', true],
    ['', '5', true],
    ['2e3', '2000', true],
  ] as const)('value %j against shown %j: %s', (value, shown, differs) => {
    expect(valueDiffersFromShown(value, shown)).toBe(differs);
  });
});

describe('NumberField', () => {
  it('renders a labelled number input with its range and no step', () => {
    render(<NumberField label="Año" placeholder="YYYY" min={0} max={9999} value={2024} onChange={() => {}} />);
    const input = screen.getByRole('spinbutton', { name: 'Año' });
    expect(input).toHaveAttribute('type', 'number');
    expect(input).toHaveAttribute('placeholder', 'YYYY');
    expect(input).toHaveAttribute('min', '0');
    expect(input).toHaveAttribute('max', '9999');
    expect(input).not.toHaveAttribute('step');
    expect(input).toHaveValue(2024);
    expect(screen.getByText('Año').tagName).toBe('LABEL');
  });

  it('keeps the label untied: clicking it does not focus the input', async () => {
    const user = userEvent.setup();
    render(<NumberField label="Hora" placeholder="hh" min={0} max={23} value={9} onChange={() => {}} />);
    const label = screen.getByText('Hora');
    expect(label).not.toHaveAttribute('for');
    expect(label).not.toContainElement(screen.getByRole('spinbutton'));
    await user.click(label);
    expect(screen.getByRole('spinbutton')).not.toHaveFocus();
  });

  it('takes an accessible name without a visible label', () => {
    render(
      <NumberField placeholder="Ingrese timestamp..." min={0} max={9} value="" onChange={() => {}} accessibleName="Timestamp" />,
    );
    expect(screen.getByRole('spinbutton', { name: 'Timestamp' })).toHaveValue(null);
    expect(document.querySelector('label')).toBeNull();
  });

  it('reports the typed text on every edit and the empty text while it is no number', async () => {
    const user = userEvent.setup();
    const reported = vi.fn();
    render(<Owner initial="" onChange={reported} />);
    const input = screen.getByRole('spinbutton');
    await user.type(input, '-5');
    expect(input).toHaveValue(-5);
    expect(reported.mock.calls.map(([text]) => text)).toEqual(['', '-5']);
  });

  it('lets signs and exponents be typed character by character', async () => {
    const user = userEvent.setup();
    const reported = vi.fn();
    render(<Owner initial={7} onChange={reported} />);
    const input = screen.getByRole('spinbutton');
    await user.clear(input);
    await user.type(input, '2e3');
    expect(reported).toHaveBeenLastCalledWith('2e3');
    expect(input).toHaveValue(2000);
  });

  it('reports the empty text when cleared and then shows its placeholder', async () => {
    const user = userEvent.setup();
    const reported = vi.fn();
    render(<Owner initial={12} onChange={reported} />);
    const input = screen.getByRole('spinbutton');
    await user.clear(input);
    expect(reported).toHaveBeenLastCalledWith('');
    expect(input).toHaveDisplayValue('');
    expect(screen.getByPlaceholderText('MM')).toBe(input);
  });

  it.each([
    { shown: '05', next: 5, after: '05' },
    { shown: '05', next: 6, after: '6' },
    { shown: '', next: 0, after: '0' },
    { shown: '0', next: '', after: '' },
    { shown: '7', next: '07', after: '07' },
  ])('showing "$shown" and given $next shows "$after"', ({ shown, next, after }) => {
    const props = { placeholder: 'MM', min: 0, max: 99, onChange: () => {} };
    const { rerender } = render(<NumberField {...props} value={shown} />);
    const input = screen.getByRole('spinbutton') as HTMLInputElement;
    expect(input.value).toBe(shown);
    rerender(<NumberField {...props} value={next} />);
    expect(input.value).toBe(after);
  });

  it('never wipes a lone minus sign that its owner stores as the empty text', async () => {
    const user = userEvent.setup();
    const { rerender } = render(<NumberField placeholder="x" min={-9} max={9} value="" onChange={() => {}} />);
    const input = screen.getByRole('spinbutton');
    await user.type(input, '-');
    rerender(<NumberField placeholder="x" min={-9} max={9} value="" onChange={() => {}} />);
    await user.type(input, '3');
    expect(input).toHaveValue(-3);
  });
});
