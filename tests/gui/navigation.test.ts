// The top frame stays on the application's pages whatever the page asks, while frames the page
// makes for itself still get their empty or inline documents.

import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { requiredPath, startDesktop, waitFor, type Desktop } from './support/desktop';
import { TestHostSession } from './support/testHost';

const testHostBin = requiredPath('HORALIA_TEST_HOST_BIN');
const page = 'horalia://localhost/index.html';

describe("the top frame keeps the application's page", () => {
  let desktop: Desktop;
  let session: TestHostSession;

  beforeAll(async () => {
    desktop = await startDesktop();
    ({ session } = await TestHostSession.start(desktop, testHostBin));
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  const readyReports = () => session.reports.filter((report) => report.id === 'ready').length;

  test("location = 'about:blank' leaves the page in place", async () => {
    for (const url of ['about:blank', 'about:blank#x', 'about:blank?x']) {
      await session.step({ do: 'navigate', url });
      for (let i = 0; i < 3; i++) {
        expect((await session.step({ do: 'probe' })).value, url).toMatchObject({ href: page });
      }
    }
    // The same document all along: the page never started again.
    expect(readyReports()).toBe(1);
  });

  test('frames the page makes still show their empty and inline documents', async () => {
    expect(await session.step({ do: 'inlineFrame' })).toMatchObject({
      resolved: true,
      value: 'about:blank ',
    });
    expect(await session.step({ do: 'inlineFrame', srcdoc: '<p>inline</p>' })).toMatchObject({
      resolved: true,
      value: 'about:srcdoc <p>inline</p>',
    });
    expect((await session.step({ do: 'probe' })).value).toMatchObject({ href: page });
  });

  test("inline content sent to the top frame is replaced by the application's page again", async () => {
    const before = readyReports();
    await session.step({ do: 'navigate', url: 'about:srcdoc' }).catch(() => undefined);
    // The engine commits it before the host can tell which frame it was for: the page is loaded
    // again and starts over.
    await waitFor('the page to start again', () => (readyReports() > before ? true : undefined));
    expect((await session.step({ do: 'probe' })).value).toMatchObject({ href: page });
  });
});
