import { useEffect, type RefObject } from 'react';

const stepsPerTurn = 20;
const stepMs = 1000;
const startAngle = 90;

/**
 * Turns the element's `--rim-angle` one step a second while `enabled`, like a clock's second
 * hand: every rim on the page shows the same step, read from the one monotonic clock. A running
 * CSS animation would do the same but keeps the web view's frame clock ticking at the display's
 * rate the whole time, which costs an idle window more than the steps themselves.
 */
export function useSteppedTurn(element: RefObject<HTMLElement | null>, enabled: boolean) {
  useEffect(() => {
    if (!enabled) return undefined;
    let timer: ReturnType<typeof setTimeout>;
    const step = () => {
      const now = performance.now();
      const index = Math.floor(now / stepMs) % stepsPerTurn;
      element.current?.style.setProperty('--rim-angle', `${startAngle + (index * 360) / stepsPerTurn}deg`);
      timer = setTimeout(step, stepMs - (now % stepMs));
    };
    step();
    return () => clearTimeout(timer);
  }, [element, enabled]);
}
