import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ConvertButton } from './ConvertButton';
import { RubberStampIcon } from './icons';

describe('ConvertButton', () => {
  it('is a submit button built from a rim layer and a face holding both icons', () => {
    render(<ConvertButton icon={<RubberStampIcon />} />);
    const button = screen.getByRole('button', { name: 'Convertir' });
    expect(button).toHaveAttribute('type', 'submit');
    expect(button).toHaveClass('convert-button');
    expect(button.textContent).toBe('');
    const [rim, face, ...rest] = Array.from(button.children);
    expect(rest).toHaveLength(0);
    expect(rim).toHaveClass('convert-button-rim');
    expect(rim).toBeEmptyDOMElement();
    expect(face).toHaveClass('convert-button-face');
    const icons = Array.from(face.querySelectorAll('svg'));
    expect(icons.map((icon) => icon.getAttribute('width'))).toEqual(['14', '14']);
    // The converter's own icon first, then the arrow pointing at the result.
    expect(icons[0].querySelector('path[d="M5 21h14"]')).not.toBeNull();
    expect(icons[1].querySelector('path[d="M6 6h6a3 3 0 0 1 3 3v10l-4 -4m8 0l-4 4"]')).not.toBeNull();
  });

  it.each(['click', 'Enter in a field'])('submits its form on %s', async (how) => {
    const user = userEvent.setup();
    const submitted = vi.fn((event: { preventDefault(): void }) => event.preventDefault());
    render(
      <form onSubmit={submitted}>
        <input type="number" aria-label="n" />
        <ConvertButton icon={<RubberStampIcon />} />
      </form>,
    );
    if (how === 'click') await user.click(screen.getByRole('button', { name: 'Convertir' }));
    else await user.type(screen.getByRole('spinbutton'), '5{Enter}');
    expect(submitted).toHaveBeenCalledOnce();
  });
});
