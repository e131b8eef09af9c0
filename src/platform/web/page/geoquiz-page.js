// The page around the wasm program: opens the preference store (IndexedDB), fetches
// the screen design, fonts and edition into the program's file system, unlocks Web
// Audio on the first touch, registers the service worker after the first frame and
// exposes the headless driver's commands as window.geoquiz.run("print menu").
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const edition = /^[A-Za-z0-9_-]+$/.test(params.get("edition") || "") ? params.get("edition") : "europe";
  const statusLine = document.getElementById("status");

  // ---- the preference store: one IndexedDB record per store file -------------------
  const store = {
    db: null,
    records: new Map(), // what the program reads: loaded before it starts
    pending: new Map(), // key -> text, or null for a delete, not yet in a transaction
    writing: false,
    idleWaiters: [],
    // What the program asks before it starts: "closed" when the storage could not be
    // opened, "unreadable" when its records could not be read (then none is written).
    problem: null,
    failing: false,     // the newest transaction failed; it is being retried
    lateFailure: null,  // the reason of a failure the program has not been told of
    open() {
      return new Promise((resolve) => {
        let request;
        try {
          request = indexedDB.open("geoquiz", 1);
        } catch (e) {
          console.error("preferences: the browser's storage cannot be opened (" + e.message + "); nothing will be kept");
          this.problem = "closed";
          resolve();
          return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore("files");
        request.onerror = () => {
          console.error("preferences: the browser's storage cannot be opened (" + (request.error && request.error.message) + "); nothing will be kept");
          this.problem = "closed";
          resolve();
        };
        request.onsuccess = () => {
          const db = request.result;
          const tx = db.transaction("files", "readonly");
          const files = tx.objectStore("files");
          const keys = files.getAllKeys();
          const values = files.getAll();
          tx.oncomplete = () => {
            keys.result.forEach((k, i) => {
              // A record that is not text is damaged; the program's reader says so.
              const v = values.result[i];
              this.records.set(String(k), typeof v === "string" ? v : "\u0000not text");
            });
            this.db = db;
            resolve();
          };
          // Once, whether the read errs (each of its two requests says so) or aborts.
          let unreadable = false;
          tx.onerror = tx.onabort = (event) => {
            if (unreadable) return;
            unreadable = true;
            // What is stored may be fine: the program leaves it alone rather than
            // writing its defaults over it.
            const error = tx.error || (event && event.target && event.target.error);
            console.error("preferences: the browser's storage cannot be read (" + ((error && error.message) || "the read was aborted") + "); starting with defaults");
            this.problem = "unreadable";
            this.db = db;
            resolve();
          };
        };
      });
    },
    read(key) { return this.records.has(key) ? this.records.get(key) : null; },
    exists(key) { return this.records.has(key); },
    // false while writes fail: the text waits for the next try all the same.
    write(key, text) {
      if (!this.db) return false;
      this.records.set(key, text);
      this.pending.set(key, text);
      this.pump();
      return !this.failing;
    },
    takeFailure() {
      const why = this.lateFailure;
      this.lateFailure = null;
      return why;
    },
    rename(from, to) {
      if (!this.db || !this.records.has(from)) return false;
      const text = this.records.get(from);
      this.records.delete(from);
      this.records.set(to, text);
      this.pending.set(to, text);
      this.pending.set(from, null);
      this.pump();
      return true;
    },
    // One transaction for everything pending, so a killed tab keeps all of it or none.
    pump() {
      if (this.writing || !this.db) return;
      if (this.pending.size === 0) {
        this.idleWaiters.splice(0).forEach((w) => w());
        return;
      }
      const batch = this.pending;
      this.pending = new Map();
      this.writing = true;
      let tx = null;
      let settled = false;
      // Once per transaction, whether it aborts, errs or throws as it is made.
      const failed = (error) => {
        if (settled) return;
        settled = true;
        this.writing = false;
        const why = (error && (error.name || error.message)) || "the write was aborted";
        if (!this.failing)
          console.error("preferences: cannot save to the browser's storage (" + why + "); trying again");
        this.failing = true;
        this.lateFailure = "the browser's storage refused the save (" + why + ")";
        for (const [k, v] of batch) if (!this.pending.has(k)) this.pending.set(k, v);
        setTimeout(() => this.pump(), 1000);
      };
      try {
        try {
          tx = this.db.transaction("files", "readwrite", { durability: "strict" });
        } catch (e) {
          tx = this.db.transaction("files", "readwrite");
        }
        const files = tx.objectStore("files");
        for (const [k, v] of batch) v === null ? files.delete(k) : files.put(v, k);
        // Commit now rather than when the browser finds the transaction idle: a tab
        // killed a moment later has already handed the whole write over.
        if (tx.commit) tx.commit();
      } catch (e) {
        if (tx) try { tx.abort(); } catch (_) { /* already over */ }
        failed(e);
        return;
      }
      tx.oncomplete = () => {
        if (settled) return;
        settled = true;
        this.writing = false;
        this.failing = false;
        this.pump();
      };
      tx.onerror = () => failed(tx.error);
      tx.onabort = () => failed(tx.error);
    },
    flush() { this.pump(); },
    idle() {
      if (!this.writing && this.pending.size === 0) return Promise.resolve();
      return new Promise((resolve) => this.idleWaiters.push(resolve));
    },
  };

  // ---- Web Audio: unlocked by the first touch, clips decoded on first need ----------
  const audio = {
    context: null,
    buffers: new Map(), // name -> Promise of an AudioBuffer
    unlock() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        this.context = new Context();
      }
      if (this.context.state === "suspended") this.context.resume();
    },
    buffer(name) {
      if (!this.buffers.has(name)) {
        this.buffers.set(name, fetch("assets/sounds/" + encodeURIComponent(name) + ".wav")
          .then((r) => { if (!r.ok) throw new Error(r.status + " " + r.statusText); return r.arrayBuffer(); })
          .then((data) => new Promise((ok, fail) => this.context.decodeAudioData(data, ok, fail)))
          .catch((e) => { console.error("audio: cannot load " + name + ": " + (e && e.message)); return null; }));
      }
      return this.buffers.get(name);
    },
    play(name, volume) {
      if (!this.context || !name) return; // before the first touch browsers keep audio off
      this.buffer(name).then((b) => {
        if (!b) return;
        const source = this.context.createBufferSource();
        const gain = this.context.createGain();
        gain.gain.value = volume;
        source.buffer = b;
        source.connect(gain).connect(this.context.destination);
        source.start();
      });
    },
  };
  for (const type of ["touchstart", "touchend", "mousedown", "keydown"])
    window.addEventListener(type, () => audio.unlock(), { capture: true, passive: true });

  // ---- the browser's back: the game's back button while a menu has one ----------------
  // A phone's back button or gesture goes through the page's history, not the keys, and
  // would leave the game in the middle of a quiz. An entry of the page's own stands in
  // front of it: a back pops that entry, the game takes it as its back button and the
  // entry is put back; on the main menu (nothing to go back to) the browser goes on
  // back and leaves the page. Browsers skip, on back, entries pushed before the player
  // has touched the page, so the first entry waits for a touch; a reload keeps it.
  const BACK_ENTRY = "geoquiz-back";
  let backArmed = history.state === BACK_ENTRY;
  let backKeyAt = -Infinity; // a back key the game has already taken as a key
  function armBack() {
    if (backArmed) return;
    history.pushState(BACK_ENTRY, "");
    backArmed = true;
  }
  for (const type of ["touchend", "mouseup", "keydown"])
    window.addEventListener(type, armBack, { capture: true, passive: true });
  window.addEventListener("keydown", (e) => {
    if (e.key === "BrowserBack" || e.key === "GoBack") backKeyAt = performance.now();
  }, { capture: true, passive: true });
  window.addEventListener("popstate", () => {
    if (history.state === BACK_ENTRY) return; // forward onto the entry again
    backArmed = false;
    if (performance.now() - backKeyAt < 1000) armBack(); // the key went to the game already
    else if (runtimeReady && Module._geoquiz_back()) armBack();
    else history.back();
  });

  // ---- the canvas: its drawing buffer and WebGL context made while the files download -
  // Making them takes the browser tens of milliseconds (far more with WebGL on the
  // processor); made once every start-up file is on its way, that overlaps the downloads
  // instead of delaying the program's first frame. The program takes this context
  // (Module.preinitializedWebGLContext) with the attributes it would ask for itself
  // (WebPlatform.cpp) and keeps this size until the canvas's CSS size or the pixel
  // ratio changes.
  const canvas = document.getElementById("canvas");
  function prepareCanvas() {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.floor(box.width * ratio + 0.5));
    canvas.height = Math.max(1, Math.floor(box.height * ratio + 0.5));
    const attributes = { alpha: false, depth: true, stencil: true, antialias: true, premultipliedAlpha: false,
                         preserveDrawingBuffer: false, powerPreference: "default",
                         failIfMajorPerformanceCaveat: false };
    let gl = null;
    try {
      gl = canvas.getContext("webgl2", attributes) || canvas.getContext("webgl", attributes);
    } catch (e) {
      // the program tries again and says why it cannot draw
    }
    if (gl) window.Module.preinitializedWebGLContext = gl;
  }

  // ---- content: the files the program reads at start-up ------------------------------
  function fetchContent() {
    return fetch("content-" + edition + ".json")
      .then((r) => {
        if (r.status === 404) throw new Error("there is no edition called \"" + edition + "\" (content-" + edition + ".json: 404)");
        if (!r.ok) throw new Error("content-" + edition + ".json: " + r.status);
        return r.json();
      })
      .then((list) => {
        const files = Promise.all(list.files.map((f) => f.later
          ? Promise.resolve({ path: f.path, data: new Uint8Array(0), later: f.later })
          : fetch(f.path).then((r) => {
            if (!r.ok) throw new Error(f.path + ": " + r.status + " " + r.statusText);
            return r.arrayBuffer();
          }).then((data) => ({ path: f.path, data: new Uint8Array(data) }))));
        prepareCanvas();
        return files;
      });
  }

  // ---- pictures fetched the first time they would be drawn ---------------------------
  const pictures = {
    later: new Map(), // "/data/<path>" -> {path, width, height}, until fetched
    size(path) {
      const p = this.later.get(path.replace(/\/+/g, "/"));
      return p ? (p.width << 16) | p.height : 0;
    },
    want(path) {
      const key = path.replace(/\/+/g, "/");
      const p = this.later.get(key);
      const arrived = (ok) => {
        const arg = allocate(path);
        Module._geoquiz_picture_arrived(arg, ok ? 1 : 0);
        Module._free(arg);
      };
      if (!p) { arrived(true); return; }
      fetch(p.path).then((r) => {
        if (!r.ok) throw new Error(r.status + " " + r.statusText);
        return r.arrayBuffer();
      }).then((data) => {
        Module.FS.writeFile(key, new Uint8Array(data), { canOwn: true }); // kept, not copied
        this.later.delete(key);
        arrived(true);
      }).catch((e) => {
        console.error("geoquiz: " + p.path + " could not be fetched: " + e.message);
        arrived(false);
      });
    },
  };

  // Resolves with the time of the first menu frame; fails with the program's last error
  // lines when the game cannot start, so a waiting caller learns why instead of waiting.
  const firstFrame = {};
  firstFrame.promise = new Promise((resolve, reject) => { firstFrame.resolve = resolve; firstFrame.reject = reject; });
  firstFrame.promise.catch(() => {}); // the status line tells the player; callers see the reason
  const recentErrors = [];
  const page = {
    store,
    audio,
    pictures,
    onFirstFrame() {
      performance.mark("geoquiz-first-frame");
      window.geoquiz.firstFrameMs = performance.now(); // from the start of the navigation
      statusLine.remove();
      firstFrame.resolve(window.geoquiz.firstFrameMs);
      // The offline copy is made once the game is on screen, not in its way.
      if ("serviceWorker" in navigator)
        navigator.serviceWorker.register("sw.js").catch((e) => console.error("offline copy: " + e.message));
    },
    onFailure() {
      // A phone has no console to read: the page names the reason itself, the program's
      // last error line.
      const last = recentErrors.length ? recentErrors[recentErrors.length - 1].replace(/^geoquiz: /, "") : "no reason given";
      statusLine.textContent = "The game could not start: " + last;
      firstFrame.reject(new Error("the game could not start: " + (recentErrors.join(" | ") || "no reason given")));
    },
  };

  let runtimeReady = false;
  window.geoquiz = {
    edition,
    firstFrameMs: null,
    firstFrame: firstFrame.promise,
    // One headless-driver command ("print menu", "print pref Sound"); its answer lines.
    run(line) {
      if (!runtimeReady) return "error: the game has not started\n";
      const arg = allocate(line);
      const ptr = Module._geoquiz_run(arg);
      Module._free(arg);
      const text = Module.UTF8ToString(ptr);
      Module._free(ptr);
      return text;
    },
    // Where a tap on the node lands, in CSS pixels of the page: {x, y}, or null when no
    // node of that name is shown.
    where(name) {
      if (!runtimeReady) return null;
      const arg = allocate(name);
      const ptr = Module._geoquiz_where(arg);
      Module._free(arg);
      const text = Module.UTF8ToString(ptr);
      Module._free(ptr);
      if (!text) return null;
      const [x, y] = text.split(" ").map(Number);
      return { x, y };
    },
    // How many times the program has read a file of its file system whole
    // ("/data/editions/europe/eu_Map.json").
    fileReads(path) {
      if (!runtimeReady) return 0;
      const arg = allocate(path);
      const n = Module._geoquiz_file_reads(arg);
      Module._free(arg);
      return n;
    },
    // The pictures still to be fetched on first use (paths in the site).
    picturesToCome() { return Array.from(pictures.later.values(), (p) => p.path); },
    // Fingers the program sees on the screen now.
    touchCount() { return runtimeReady ? Module._geoquiz_touch_count() : 0; },
    // Resolves when every change has been handed to IndexedDB and committed.
    saved() { Module._geoquiz_flush(); return store.idle(); },
  };
  function allocate(text) {
    const bytes = new TextEncoder().encode(text);
    const ptr = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, ptr);
    Module.HEAPU8[ptr + bytes.length] = 0;
    return ptr; // the caller frees it
  }

  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persist().catch(() => {});
  const ready = Promise.all([store.open(), fetchContent().then((files) => {
    performance.mark("geoquiz-content-fetched");
    return files;
  })]);
  window.addEventListener("pagehide", () => { if (runtimeReady) Module._geoquiz_flush(); });

  window.Module = {
    canvas,
    geoquizPage: page,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      recentErrors.push(text);
      if (recentErrors.length > 4) recentErrors.shift();
    },
    onAbort: () => page.onFailure(),
    preRun: [function () {
      Module.addRunDependency("geoquiz-content");
      Module.ENV.GEOQUIZ_EDITION = edition;
      ready.then(([, files]) => {
        for (const f of files) {
          const path = "/data/" + f.path;
          Module.FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
          // The file system keeps the fetched bytes themselves, not a copy of them.
          Module.FS.writeFile(path, f.data, { canOwn: true }); // empty for a picture fetched on first use
          if (f.later) pictures.later.set(path, f.later);
        }
        runtimeReady = true;
        performance.mark("geoquiz-content-written"); // the wasm is compiled, the content here
        Module.removeRunDependency("geoquiz-content");
      }).catch((e) => {
        Module.printErr("geoquiz: the content could not be loaded: " + e.message);
        page.onFailure();
      });
    }],
  };
  const script = document.createElement("script");
  script.src = "geoquiz-web.js";
  document.body.appendChild(script);
})();
