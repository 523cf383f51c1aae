// ---- The 1C / Balance dialog: accounting exports and sample documents --------
// A 1C client-bank exchange document and a Balance payment order, as the
// accounting programs export them.
const IMPORT_SAMPLES = {
  '1c': [
    '1CClientBankExchange',
    'ВерсияФормата=1.03',
    'Кодировка=Windows',
    'Отправитель=Бухгалтерия предприятия',
    'ДатаСоздания=16.10.2026',
    'СекцияДокумент=Платежное поручение',
    'Номер=1045',
    'Дата=16.10.2026',
    'Сумма=14200.00',
    'Валюта=GEL',
    'Плательщик=შპს ქართლი ტრეიდი',
    'ПлательщикИНН=204876543',
    'ПлательщикРасчСчет=GE61TB7777777777777777',
    'ПлательщикБИК=TBCBGE22',
    'ГородПлательщика=Tbilisi',
    'Получатель=შპს ბათუმის ნავსადგური',
    'ПолучательИНН=204556677',
    'ПолучательРасчСчет=GE59BG0000000123456789',
    'ПолучательБИК=BAGAGE22',
    'ПолучательБанк1=JSC BG Bank',
    'ГородПолучателя=Batumi',
    'УлицаПолучателя=Gogebashvili St',
    'ДомПолучателя=60',
    'ИндексПолучателя=6000',
    'НазначениеПлатежа=Оплата по счёту BP-2026/774 за портовые услуги',
    'Комиссия=SHA',
    'КонецДокумента',
    'КонецФайла',
  ].join('\n'),
  // The day's orders of one company: abroad through an intermediary bank,
  // domestic, and one the bank cannot take (no payee name, wrong check digits).
  '1c-batch': [
    '1CClientBankExchange',
    'ВерсияФормата=1.03',
    'Кодировка=Windows',
    'Отправитель=Бухгалтерия предприятия',
    'Получатель=Банк-клиент',
    'ДатаСоздания=15.12.2026',
    'СекцияРасчСчет',
    'РасчСчет=GE61TB7777777777777777',
    'КонецРасчСчет',
    'СекцияДокумент=Платежное поручение',
    'Номер=2101',
    'Сумма=1200.00',
    'Валюта=USD',
    'Плательщик=შპს ქართლი ტრეიდი',
    'ПлательщикИНН=204876543',
    'ПлательщикРасчСчет=GE61TB7777777777777777',
    'ПлательщикБИК=TBCBGE22',
    'Получатель=Anadolu Lojistik A.S.',
    'ПолучательРасчСчет=TR180006200119000006672315',
    'ПолучательБИК=ISBKTRIS',
    'СтранаПолучателя=TR',
    'ГородПолучателя=Istanbul',
    'УлицаПолучателя=Ataturk Bulvari',
    'ДомПолучателя=145',
    'ИндексПолучателя=34000',
    'БанкПосредникБИК=CHASDEFX',
    'БанкПосредникНаименование=J.P. MORGAN SE',
    'КодНазначения=GDDS',
    'НазначениеПлатежа=Оплата по договору 5 за перевозку',
    'КонецДокумента',
    'СекцияДокумент=Платежное поручение',
    'Номер=2102',
    'Сумма=350.25',
    'Валюта=GEL',
    'Плательщик=შპს ქართლი ტრეიდი',
    'ПлательщикИНН=204876543',
    'ПлательщикРасчСчет=GE61TB7777777777777777',
    'Получатель=შპს ბათუმის ნავსადგური',
    'ПолучательИНН=204556677',
    'ПолучательРасчСчет=GE59BG0000000123456789',
    'ГородПолучателя=Tbilisi',
    'УлицаПолучателя=Rustaveli Ave',
    'ДомПолучателя=12',
    'НазначениеПлатежа=Аренда офиса за декабрь',
    'КонецДокумента',
    'СекцияДокумент=Платежное поручение',
    'Номер=2103',
    'Сумма=10.00',
    'Плательщик=შპს ქართლი ტრეიდი',
    'ПлательщикИНН=204876543',
    'ПлательщикРасчСчет=GE61TB7777777777777777',
    'ПолучательРасчСчет=GE11BG0000000001234567',
    'КонецДокумента',
    'КонецФайла',
  ].join('\n'),
  balance: JSON.stringify({
    payment_order: {
      DocumentNumber: '2207',
      Currency: 'USD',
      Amount: '45000.00',
      PayerName: 'შპს ქართლი ტრეიდი',
      PayerTIN: '204876543',
      PayerIBAN: 'GE61TB7777777777777777',
      PayerBIC: 'TBCBGE22',
      PayeeName: 'Bosphorus Tekstil A.S.',
      PayeeIBAN: 'TR330006100519786457841326',
      PayeeBIC: 'ISBKTRIS',
      PayeeBankName: 'Turkiye Is Bankasi A.S.',
      PayeeCountry: 'TR',
      PayeeCity: 'Istanbul',
      PayeeStreet: 'Buyukdere Cd',
      PayeeBuilding: '185',
      PayeePostCode: '34394',
      Purpose: 'Payment for cotton fabric, proforma BT-2026/118',
      ChargeBearer: 'OUR',
      IntermediaryBIC: 'CHASUS33',
      IntermediaryName: 'JPMORGAN CHASE BANK, N.A. (NEW YORK)'
    }
  }, null, 2),
};

function setDialogMessage(el, text, kind = '') {
  el.textContent = text;
  el.className = `dialog-msg ${kind}`;
}

// A payment the core returned goes into the form and starts a new run.
function applyReturnedPayment(payment) {
  fillFromPayment(payment);
  runProcessing();
}

// The file last chosen, as read: its bytes go to the terminal unchanged while
// the text box still shows them. A large file is shown by its beginning
// only, read-only: a text box of megabytes slows every repaint of the dialog
// to a crawl.
const chosenExport = { bytes: null, text: '', fullText: '' };
const PREVIEW_FROM_BYTES = 512 * 1024;
const PREVIEW_CHARS = 20000;

function forgetChosenExport() {
  chosenExport.bytes = null;
  chosenExport.fullText = '';
  $('importText').readOnly = false;
}

async function runImport() {
  const msg = $('importMsg');
  const button = $('importRun');
  const shown = $('importText').value;
  const fileBody = chosenExport.bytes && shown === chosenExport.text ? chosenExport.bytes : null;
  const text = fileBody ? chosenExport.fullText : shown;
  button.disabled = true;
  setDialogMessage(msg, '⏳');
  try {
    if (exportHoldsSeveralDocuments(text)) {
      await runBatchImport(text, fileBody);
      return;
    }
    const res = await apiPost('/api/ge/1c-import', text, { contentType: 'text/plain; charset=utf-8' });
    if (!res.ok || !isPlainObject(res.data.payment)) {
      setDialogMessage(msg, shortError(res.error || tr('importError')), 'bad');
      return;
    }
    setDialogMessage(msg, '');
    applyReturnedPayment(res.data.payment);
    closeDialog($('importDialog'));
    notice(tr('imported'));
  } finally {
    button.disabled = false;
  }
}

async function loadSampleDocument(docId) {
  const msg = $('importMsg');
  setDialogMessage(msg, '⏳');
  const res = await apiPost('/api/ge/m2m/load-doc', { doc_id: docId });
  if (!res.ok || !isPlainObject(res.data.payment)) {
    setDialogMessage(msg, shortError(res.error || tr('phase1Error')), 'bad');
    return;
  }
  applyReturnedPayment(res.data.payment);
  const conf = Number(res.data.address_conf_cdtr);
  const percent = res.data.address_conf_cdtr === undefined || res.data.address_conf_cdtr === null || !Number.isFinite(conf) ? 100 : Math.round(conf * 100);
  const text = `${tr('phase1Loaded')}${docId}${tr('addrConf')}${percent}%`;
  setDialogMessage(msg, text, 'good');
  notice(text);
}

// 1C writes its exchange files in UTF-8 or in Windows-1251; bytes that are
// not valid UTF-8 are read as Windows-1251, as the terminal reads them.
function decodeExport(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (_) {
    return new TextDecoder('windows-1251').decode(bytes);
  }
}

async function readImportFile() {
  const file = $('importFile').files[0];
  if (!file) return;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const text = decodeExport(bytes);
    const large = bytes.length > PREVIEW_FROM_BYTES;
    const area = $('importText');
    area.value = large ? `${text.slice(0, PREVIEW_CHARS)}\n…` : text;
    area.readOnly = large;
    chosenExport.bytes = bytes;
    chosenExport.text = area.value;
    chosenExport.fullText = text;
    const size = `${(bytes.length / 1048576).toFixed(1)} MB`;
    setDialogMessage($('importMsg'), large ? `📎 ${file.name} · ${size} · ${tr('importPreview')}` : `📎 ${file.name}`);
  } catch (err) {
    forgetChosenExport();
    setDialogMessage($('importMsg'), `${tr('fileUnreadable')}: ${(err && err.message) || err}`, 'bad');
  }
}

function wireImports() {
  $('importOpen').addEventListener('click', () => {
    setDialogMessage($('importMsg'), '');
    openDialog($('importDialog'));
  });
  $('importFile').addEventListener('change', readImportFile);
  $('importRun').addEventListener('click', runImport);
  $$('[data-import-sample]').forEach((b) => b.addEventListener('click', () => {
    forgetChosenExport();
    $('importText').value = IMPORT_SAMPLES[b.dataset.importSample];
    setDialogMessage($('importMsg'), '');
  }));
  $$('[data-doc]').forEach((b) => b.addEventListener('click', () => loadSampleDocument(b.dataset.doc)));
}
onStartup(wireImports);
