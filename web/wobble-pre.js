// Runs inside the game's JS module, before main (emcc --pre-js): the page's side of the
// web build. It turns the page address into the command line, keeps the data folder in
// IndexedDB, and offers the page and the browser test a few calls on Module:
//   Module.wobbleStatus()        the run as JSON (state, frames, events, story; app/BrowserPage.h)
//   Module.wobbleStorageIdle()   true when every save has reached IndexedDB
//   Module.wobbleAudioState()    the sound's AudioContext state ("suspended" until a first touch)
//   Module.wobbleReadData(name)  a file of the data folder as text (analytics lines, saved data)

// "?level=Level0&seed=3&headless" -> --level Level0 --seed 3 --headless. Only option-shaped
// names pass; the game's own parser checks the rest and reports what it refuses.
function wobbleArgumentsFromQuery(query) {
  var args = [];
  new URLSearchParams(query).forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) {
      console.warn('wobble: ignoring page parameter "' + key + '"');
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
}

if (typeof location !== 'undefined' && !Module['arguments']) {
  Module['arguments'] = wobbleArgumentsFromQuery(location.search);
}

// Must match engine::DataFolder::BrowserStoragePath.
var WOBBLE_DATA_DIR = '/wobble-data';
var wobbleFlushing = false;
var wobbleFlushAgain = false;
Module['wobbleStorageFlushes'] = 0;

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir(WOBBLE_DATA_DIR);
  FS.mount(IDBFS, {}, WOBBLE_DATA_DIR);
  addRunDependency('wobble-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('wobble: the saved data could not be read from the browser storage (' + err + '); starting fresh, saves may not last');
    removeRunDependency('wobble-storage');
  });
});

// One copy into IndexedDB at a time; saves made meanwhile go out in one more copy after it.
Module['wobbleFlushStorage'] = function () {
  if (wobbleFlushing) {
    wobbleFlushAgain = true;
    return;
  }
  wobbleFlushing = true;
  FS.syncfs(false, function (err) {
    wobbleFlushing = false;
    if (err) console.error('wobble: saving to the browser storage failed: ' + err);
    else Module['wobbleStorageFlushes']++;
    if (wobbleFlushAgain) {
      wobbleFlushAgain = false;
      Module['wobbleFlushStorage']();
    }
  });
};

Module['wobbleStorageIdle'] = function () { return !wobbleFlushing && !wobbleFlushAgain; };

// null until the game's runtime is up.
Module['wobbleStatus'] = function () {
  if (!runtimeInitialized) return null;
  return JSON.parse(UTF8ToString(Module['_wobble_status']()));
};

Module['wobbleAudioState'] = function () {
  return typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none';
};

Module['wobbleReadData'] = function (name) {
  try {
    return FS.readFile(WOBBLE_DATA_DIR + '/' + name, { encoding: 'utf8' });
  } catch (e) {
    return null;
  }
};
