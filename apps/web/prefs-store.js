// The page's storage for the preferences (BrowserPrefsBackend reaches it as Module.vitrakPrefs): named
// text items, read once before the game starts and written through on every save.
//
// The items live in IndexedDB (database "vitrak", object store "items"), each write in a transaction of
// strict durability started at once, so a write is complete when its transaction is, with its data on
// disk, and nothing waits in the page for a later moment (a page hidden or closed leaves no write
// behind). The game's main() is held by a run dependency until the items have been read. An item found
// only in localStorage, where earlier builds kept it, is moved in once and removed from localStorage
// when the move has completed. Where IndexedDB is missing or fails (private modes, a full quota) the
// items go to localStorage instead, said once in the console; a write there is complete when setItem
// returns, though the browser puts it on disk later.
//
// Every write is reported on window.vitrakSaves for the browser tests and the kill bench:
// { store, loaded (the prefs item at start, or null), started, done, recent: the last 64 writes as
// { seq, key, text (null for a removal), startMs, doneMs (null until complete) } }.
// Written for Emscripten's own minifier, which knows no destructuring.
(function () {
  'use strict';
  const Database = 'vitrak', Items = 'items', PrefsKey = 'vitrak.prefs';
  const saves = window.vitrakSaves = { store: 'IndexedDB', loaded: null, started: 0, done: 0, recent: [] };
  const items = new Map(); // with IndexedDB: every item, as last written
  let db = null;

  function local() {
    try {
      return window.localStorage;
    } catch (e) {
      return null; // blocked storage
    }
  }

  function report(key, text) {
    const entry = { seq: ++saves.started, key, text, startMs: performance.now(), doneMs: null };
    saves.recent.push(entry);
    if (saves.recent.length > 64) saves.recent.shift();
    return entry;
  }

  function complete(entry) {
    entry.doneMs = performance.now();
    saves.done = Math.max(saves.done, entry.seq);
  }

  function writeLocal(key, text) {
    const storage = local();
    if (!storage) return false;
    try {
      if (text === null) storage.removeItem(key);
      else storage.setItem(key, text);
      return true;
    } catch (e) {
      return false; // full
    }
  }

  // From now on the items are localStorage's, starting with the latest of each.
  function fallBack(why) {
    if (saves.store === 'localStorage') return;
    console.warn('IndexedDB ' + why + '; the preferences are kept in localStorage instead');
    saves.store = 'localStorage';
    db = null;
    items.forEach((text, key) => writeLocal(key, text));
    items.clear();
  }

  function writeIndexed(key, text, entry, then) {
    try {
      const transaction = db.transaction(Items, 'readwrite', { durability: 'strict' });
      if (text === null) transaction.objectStore(Items).delete(key);
      else transaction.objectStore(Items).put(text, key);
      transaction.oncomplete = () => {
        complete(entry);
        if (then) then();
      };
      transaction.onabort = () => fallBack('could not be written (' + (transaction.error ? transaction.error.name : 'aborted') + ')');
      if (transaction.commit) transaction.commit();
    } catch (e) {
      fallBack('could not be written (' + e.name + ')');
    }
  }

  // Writes (text) or removes (null) an item; false when it could not even be started.
  function write(key, text, then) {
    const entry = report(key, text);
    if (db) {
      if (text === null) items.delete(key);
      else items.set(key, text);
      writeIndexed(key, text, entry, then);
      return true;
    }
    if (!writeLocal(key, text)) return false;
    complete(entry);
    return true;
  }

  function get(key) {
    if (db) return items.has(key) ? items.get(key) : null;
    const storage = local();
    try {
      return storage ? storage.getItem(key) : null;
    } catch (e) {
      return null;
    }
  }

  function readAll(opened) {
    return new Promise((resolve, reject) => {
      const transaction = opened.transaction(Items, 'readonly');
      const request = transaction.objectStore(Items).openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        items.set(String(cursor.key), String(cursor.value));
        cursor.continue();
      };
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error || new Error('aborted'));
    });
  }

  // Rejects with what went wrong, phrased to follow "IndexedDB".
  function open() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject('is missing');
        return;
      }
      const request = window.indexedDB.open(Database, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(Items);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject('did not open (' + (request.error ? request.error.name : 'no reason given') + ')');
    });
  }

  // An earlier build's item moves in, and leaves localStorage once it is safely here.
  function moveFromLocalStorage() {
    const storage = local();
    const old = storage ? storage.getItem(PrefsKey) : null;
    if (old === null || items.has(PrefsKey)) return;
    write(PrefsKey, old, () => storage.removeItem(PrefsKey));
  }

  const ready = open()
    .then((opened) => readAll(opened).then(() => {
      db = opened;
      moveFromLocalStorage();
    }))
    .catch((why) => fallBack(typeof why === 'string' ? why : 'could not be read (' + (why && why.name) + ')'))
    .then(() => { saves.loaded = get(PrefsKey); });

  Module['vitrakPrefs'] = {
    get,
    has: (key) => get(key) !== null,
    set: (key, text) => write(key, text),
    remove: (key) => { write(key, null); },
    store: () => saves.store,
  };
  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    addRunDependency('vitrak-prefs');
    ready.then(() => removeRunDependency('vitrak-prefs'));
  });
})();
