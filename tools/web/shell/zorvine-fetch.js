// Fetches files of the game away from the page's own thread and hands them over whole: the
// page's thread takes in a response it fetches itself piece by piece, and while the game
// starts it has no time for that, so the download would wait for it.
// A message is a job {name, after}: fetch the file `name` once the job `after` (if any) is
// done. The answer is {name, bytes}, or {name, error} for the page to fetch it itself.
"use strict";
const done = new Map();
self.onmessage = function (e) {
  const job = e.data;
  const work = (done.get(job.after) || Promise.resolve()).then(function () {
    return fetch(job.name, { credentials: "same-origin" });
  }).then(function (r) {
    if (!r.ok) throw new Error(job.name + ": status " + r.status);
    return r.arrayBuffer();
  });
  done.set(job.name, work.catch(function () {}));
  work.then(function (bytes) { self.postMessage({ name: job.name, bytes: bytes }, [bytes]); },
            function (e) { self.postMessage({ name: job.name, error: String(e && e.message || e) }); });
};
