import { useEffect, type RefObject } from 'react';

const stepsPerTurn = 20;
const stepMs = 1000;
const startAngle = 90;
const reducedMotion = '(prefers-reduced-motion: reduce)';

/**
 * Turns the element's `--rim-angle` one step a second while `enabled`, like a clock's second
 * hand: every rim on the page shows the same step, read from the one monotonic clock. A running
 * CSS animation would do the same but keeps the web view's frame clock ticking at the display's
 * rate the whole time, which costs an idle window more than the steps themselves. Where the
 * desktop asks for reduced motion the rim stands still at its starting angle, as the turning
 * CSS rim does.
 */
export function useSteppedTurn(element: RefObject<HTMLElement | null>, enabled: boolean) {
  useEffect(() => {
    if (!enabled) return undefined;
    const motion = typeof window.matchMedia === 'function' ? window.matchMedia(reducedMotion) : undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const show = (angle: number) => element.current?.style.setProperty('--rim-angle', `${angle}deg`);
    const step = () => {
      const now = performance.now();
      const index = Math.floor(now / stepMs) % stepsPerTurn;
      show(startAngle + (index * 360) / stepsPerTurn);
      timer = setTimeout(step, stepMs - (now % stepMs));
    };
    const follow = () => {
      clearTimeout(timer);
      if (motion?.matches) show(startAngle);
      else step();
    };
    follow();
    motion?.addEventListener('change', follow);
    return () => {
      clearTimeout(timer);
      motion?.removeEventListener('change', follow);
    };
  }, [element, enabled]);
}
