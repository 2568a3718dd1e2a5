// Keeps the page in the browser for visits without the network (service_worker.js). When a visit
// finds a new build, the page starts again on it at once if nothing has been typed yet, and
// otherwise says that the next start will use it.
"use strict";
(function() {
  if (!("serviceWorker" in navigator)) return;
  // The first visit's page came from the network: the worker that takes it over changes nothing.
  const keptBefore = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!keptBefore) return;
    const stats = window.Module && Module.pixboardStats;
    if (!stats || stats.lastKeyMs === undefined) {
      location.reload();
    } else {
      document.getElementById("message").textContent =
          "A new version of the page is ready: it starts with the next visit.";
    }
  });
  // After the program's first frame, so that its start shares the machine with nothing.
  pixboardPage.shown.then(() => {
    navigator.serviceWorker.register("service_worker.js").catch((error) => {
      console.warn("pixboard: the page cannot be kept for visits without the network", error);
    });
  });
})();
