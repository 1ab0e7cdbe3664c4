import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import {
  AdCircleOffIcon,
  CalendarClockIcon,
  CheckIcon,
  CopyIcon,
  CornerRightDownIcon,
  FreeRightsIcon,
  NetworkOffIcon,
  PinnedIcon,
  ReloadIcon,
  RubberStampIcon,
} from './icons';

const icons: [string, ReactElement, number, string[]][] = [
  ['reload', <ReloadIcon />, 24, ['M19.933 13.041a8 8 0 1 1 -9.925 -8.788c3.899 -1 7.935 1.007 9.425 4.747', 'M20 4v5h-5']],
  ['pinned', <PinnedIcon filled={false} />, 24, ['M9 4v6l-2 4v2h10v-2l-2 -4v-6', 'M12 16l0 5', 'M8 4l8 0']],
  [
    'rubber-stamp',
    <RubberStampIcon />,
    14,
    [
      'M21 17.85h-18c0 -4.05 1.421 -4.05 3.79 -4.05c5.21 0 1.21 -4.59 1.21 -6.8a4 4 0 1 1 8 0c0 2.21 -4 6.8 1.21 6.8c2.369 0 3.79 0 3.79 4.05z',
      'M5 21h14',
    ],
  ],
  [
    'calendar-clock',
    <CalendarClockIcon />,
    14,
    [
      'M10.5 21h-4.5a2 2 0 0 1 -2 -2v-12a2 2 0 0 1 2 -2h12a2 2 0 0 1 2 2v3',
      'M16 3v4',
      'M8 3v4',
      'M4 11h10',
      'M18 18m-4 0a4 4 0 1 0 8 0a4 4 0 1 0 -8 0',
      'M18 16.5v1.5l.5 .5',
    ],
  ],
  ['corner-right-down', <CornerRightDownIcon />, 14, ['M6 6h6a3 3 0 0 1 3 3v10l-4 -4m8 0l-4 4']],
  ['check', <CheckIcon />, 19, ['M5 12l5 5l10 -10']],
  [
    'copy',
    <CopyIcon />,
    19,
    [
      'M7 7m0 2.667a2.667 2.667 0 0 1 2.667 -2.667h8.666a2.667 2.667 0 0 1 2.667 2.667v8.666a2.667 2.667 0 0 1 -2.667 2.667h-8.666a2.667 2.667 0 0 1 -2.667 -2.667z',
      'M4.012 16.737a2.005 2.005 0 0 1 -1.012 -1.737v-10c0 -1.1 .9 -2 2 -2h10c.75 0 1.158 .385 1.5 1',
    ],
  ],
  [
    'ad-circle-off',
    <AdCircleOffIcon />,
    17,
    [
      'M4.91 4.949a9.968 9.968 0 0 0 -2.91 7.051c0 5.523 4.477 10 10 10a9.968 9.968 0 0 0 7.05 -2.909',
      'M20.778 16.793a9.955 9.955 0 0 0 1.222 -4.793c0 -5.523 -4.477 -10 -10 -10c-1.74 0 -3.376 .444 -4.8 1.225',
      'M7 15v-4.5a1.5 1.5 0 0 1 2.138 -1.358',
      'M9.854 9.853c.094 .196 .146 .415 .146 .647v4.5',
      'M7 13h3',
      'M14 14v1h1',
      'M17 13v-2a2 2 0 0 0 -2 -2h-1v1',
      'M3 3l18 18',
    ],
  ],
  [
    'free-rights',
    <FreeRightsIcon />,
    18,
    [
      'M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0',
      'M13.867 9.75c-.246 -.48 -.708 -.769 -1.2 -.75h-1.334c-.736 0 -1.333 .67 -1.333 1.5c0 .827 .597 1.499 1.333 1.499h1.334c.736 0 1.333 .671 1.333 1.5c0 .828 -.597 1.499 -1.333 1.499h-1.334c-.492 .019 -.954 -.27 -1.2 -.75',
      'M12 7v2',
      'M12 15v2',
      'M6 6l1.5 1.5',
      'M16.5 16.5l1.5 1.5',
    ],
  ],
  [
    'network-off',
    <NetworkOffIcon />,
    18,
    [
      'M6.528 6.536a6 6 0 0 0 7.942 7.933m2.247 -1.76a6 6 0 0 0 -8.427 -8.425',
      'M12 3c1.333 .333 2 2.333 2 6c0 .337 -.006 .66 -.017 .968m-.55 3.473c-.333 .884 -.81 1.403 -1.433 1.559',
      'M12 3c-.936 .234 -1.544 1.29 -1.822 3.167m-.16 3.838c.116 3.029 .776 4.695 1.982 4.995',
      'M6 9h3m4 0h5',
      'M3 20h7',
      'M14 20h7',
      'M10 20a2 2 0 1 0 4 0a2 2 0 0 0 -4 0',
      'M12 15v3',
      'M3 3l18 18',
    ],
  ],
];

describe('line icons', () => {
  it.each(icons)('%s is a line drawing with its exact paths', (_name, icon, size, visiblePaths) => {
    const { container } = render(icon);
    const svg = container.querySelector('svg')!;
    expect(container.children).toHaveLength(1);
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('width')).toBe(String(size));
    expect(svg.getAttribute('height')).toBe(String(size));
    expect(svg.getAttribute('stroke')).toBe('currentColor');
    expect(svg.getAttribute('stroke-width')).toBe('1.5');
    expect(svg.getAttribute('stroke-linecap')).toBe('round');
    expect(svg.getAttribute('stroke-linejoin')).toBe('round');
    expect(svg.getAttribute('fill')).toBe('none');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    const [spanner, ...visible] = Array.from(svg.querySelectorAll('path'));
    expect(spanner.getAttribute('d')).toBe('M0 0h24v24H0z');
    expect(spanner.getAttribute('stroke')).toBe('none');
    expect(spanner.getAttribute('fill')).toBe('none');
    expect(visible.map((path) => path.getAttribute('d'))).toEqual(visiblePaths);
    for (const path of visible) {
      expect(path.getAttribute('stroke')).toBeNull();
      expect(path.getAttribute('fill')).toBeNull();
    }
  });

  it('fills the pinned icon with the current text colour on request', () => {
    const { container, rerender } = render(<PinnedIcon filled />);
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('fill')).toBe('currentColor');
    expect(svg.querySelector('path')!.getAttribute('fill')).toBe('none');
    rerender(<PinnedIcon filled={false} />);
    expect(svg.getAttribute('fill')).toBe('none');
  });
});
