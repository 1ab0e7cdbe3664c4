// Times the page's own bridge call, exactly as the screen would make it, and hands the figures
// to the bench host.
import { invoke } from '../../../../page/src/host/bridge';

declare function measureRoundTrips(
  call: (i: number) => Promise<unknown>,
): Promise<Record<string, number>>;

window.addEventListener('load', async () => {
  const figures = await measureRoundTrips(() => invoke<string>('greet', { name: 'bench' }));
  await invoke('bench_report', figures);
});
