// The browser's turn: a long piece of the page's work goes in slices, the
// browser's turn between them, so that no task of the page's own is one a
// person feels (50 ms).

// a slice's time, in ms
const slicefor = 20;

// the browser's turn: the scheduler's where it has one, else a message's (a
// timer nested waits 4 ms at least)
export const turn = globalThis.scheduler?.yield ? () => globalThis.scheduler.yield() : () => new Promise(resolve => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => resolve();
  channel.port2.postMessage(null);
});

// before each step of one piece of work: the browser's turn, once the
// slice has run its time; and first, since the work may follow a long task
// of the browser's own (a folder's files handed over), unless the slice
// began SINCE (work that goes on from the page's own short one)
export function slices(since = -Infinity) {
  return async () => {
    if (performance.now() - since < slicefor) return;
    await turn();
    since = performance.now();
  };
}
