// The page's line icons: 24×24 view box, stroked in the current text colour.

interface LineIconProps {
  size: number;
  paths: readonly string[];
  fill?: string;
}

function LineIcon({ size, paths, fill = 'none' }: LineIconProps) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill={fill}
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {/* Spans the whole view box without drawing anything. */}
      <path stroke="none" d="M0 0h24v24H0z" fill="none" />
      {paths.map((d) => (
        <path key={d} d={d} />
      ))}
    </svg>
  );
}

export function ReloadIcon() {
  return (
    <LineIcon
      size={24}
      paths={['M19.933 13.041a8 8 0 1 1 -9.925 -8.788c3.899 -1 7.935 1.007 9.425 4.747', 'M20 4v5h-5']}
    />
  );
}

/** `filled` paints the pin's head in the current text colour; otherwise it is an outline. */
export function PinnedIcon({ filled }: { filled: boolean }) {
  return (
    <LineIcon
      size={24}
      fill={filled ? 'currentColor' : 'none'}
      paths={['M9 4v6l-2 4v2h10v-2l-2 -4v-6', 'M12 16l0 5', 'M8 4l8 0']}
    />
  );
}

export function RubberStampIcon() {
  return (
    <LineIcon
      size={14}
      paths={[
        'M21 17.85h-18c0 -4.05 1.421 -4.05 3.79 -4.05c5.21 0 1.21 -4.59 1.21 -6.8a4 4 0 1 1 8 0c0 2.21 -4 6.8 1.21 6.8c2.369 0 3.79 0 3.79 4.05z',
        'M5 21h14',
      ]}
    />
  );
}

export function CalendarClockIcon() {
  return (
    <LineIcon
      size={14}
      paths={[
        'M10.5 21h-4.5a2 2 0 0 1 -2 -2v-12a2 2 0 0 1 2 -2h12a2 2 0 0 1 2 2v3',
        'M16 3v4',
        'M8 3v4',
        'M4 11h10',
        'M18 18m-4 0a4 4 0 1 0 8 0a4 4 0 1 0 -8 0',
        'M18 16.5v1.5l.5 .5',
      ]}
    />
  );
}

export function CornerRightDownIcon() {
  return <LineIcon size={14} paths={['M6 6h6a3 3 0 0 1 3 3v10l-4 -4m8 0l-4 4']} />;
}

export function CheckIcon() {
  return <LineIcon size={19} paths={['M5 12l5 5l10 -10']} />;
}

export function CopyIcon() {
  return (
    <LineIcon
      size={19}
      paths={[
        'M7 7m0 2.667a2.667 2.667 0 0 1 2.667 -2.667h8.666a2.667 2.667 0 0 1 2.667 2.667v8.666a2.667 2.667 0 0 1 -2.667 2.667h-8.666a2.667 2.667 0 0 1 -2.667 -2.667z',
        'M4.012 16.737a2.005 2.005 0 0 1 -1.012 -1.737v-10c0 -1.1 .9 -2 2 -2h10c.75 0 1.158 .385 1.5 1',
      ]}
    />
  );
}

export function AdCircleOffIcon() {
  return (
    <LineIcon
      size={17}
      paths={[
        'M4.91 4.949a9.968 9.968 0 0 0 -2.91 7.051c0 5.523 4.477 10 10 10a9.968 9.968 0 0 0 7.05 -2.909',
        'M20.778 16.793a9.955 9.955 0 0 0 1.222 -4.793c0 -5.523 -4.477 -10 -10 -10c-1.74 0 -3.376 .444 -4.8 1.225',
        'M7 15v-4.5a1.5 1.5 0 0 1 2.138 -1.358',
        'M9.854 9.853c.094 .196 .146 .415 .146 .647v4.5',
        'M7 13h3',
        'M14 14v1h1',
        'M17 13v-2a2 2 0 0 0 -2 -2h-1v1',
        'M3 3l18 18',
      ]}
    />
  );
}

export function FreeRightsIcon() {
  return (
    <LineIcon
      size={18}
      paths={[
        'M12 12m-9 0a9 9 0 1 0 18 0a9 9 0 1 0 -18 0',
        'M13.867 9.75c-.246 -.48 -.708 -.769 -1.2 -.75h-1.334c-.736 0 -1.333 .67 -1.333 1.5c0 .827 .597 1.499 1.333 1.499h1.334c.736 0 1.333 .671 1.333 1.5c0 .828 -.597 1.499 -1.333 1.499h-1.334c-.492 .019 -.954 -.27 -1.2 -.75',
        'M12 7v2',
        'M12 15v2',
        'M6 6l1.5 1.5',
        'M16.5 16.5l1.5 1.5',
      ]}
    />
  );
}

export function NetworkOffIcon() {
  return (
    <LineIcon
      size={18}
      paths={[
        'M6.528 6.536a6 6 0 0 0 7.942 7.933m2.247 -1.76a6 6 0 0 0 -8.427 -8.425',
        'M12 3c1.333 .333 2 2.333 2 6c0 .337 -.006 .66 -.017 .968m-.55 3.473c-.333 .884 -.81 1.403 -1.433 1.559',
        'M12 3c-.936 .234 -1.544 1.29 -1.822 3.167m-.16 3.838c.116 3.029 .776 4.695 1.982 4.995',
        'M6 9h3m4 0h5',
        'M3 20h7',
        'M14 20h7',
        'M10 20a2 2 0 1 0 4 0a2 2 0 0 0 -4 0',
        'M12 15v3',
        'M3 3l18 18',
      ]}
    />
  );
}
