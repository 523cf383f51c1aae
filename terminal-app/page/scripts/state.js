// ---- Page state --------------------------------------------------------------
// One object holds what the page knows; the scripts read and write it through
// the functions of their own concern.
const state = {
  last: null,          // the last answer of the processing route, or the local preview
  lastIsPreview: false,
  seq: 0,              // number of the newest processing run
  timer: 0,            // debounce timer of the form; 0 when no run is scheduled
  running: null,       // the newest processing run while it lasts (a promise)
  resultForm: '',      // the form, as a request, that the last result answers
  dispatching: false,  // a send to the officer-side service is on its way
  ref: null,           // the reference data
  tab: 'print',        // current output tab
  outputOpen: false,
  itMode: false,
  fixes: [],           // fixes offered by the findings list: {fieldId, value}
  scenario: '',
  noIntermediary: false, // the user chose "None": the payment goes without an intermediary bank
  lang: 'en',
  cfg: null,           // merged settings (see settings-store.js)
  receipt: null,       // last receipt record of the officer-side service
  receiptXml: '',
};

// Scripts register their own start-up work here; it runs once the page is wired.
const startupHooks = [];
function onStartup(fn) { startupHooks.push(fn); }
