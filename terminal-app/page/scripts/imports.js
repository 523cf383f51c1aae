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

async function runImport() {
  const msg = $('importMsg');
  const button = $('importRun');
  button.disabled = true;
  setDialogMessage(msg, '⏳');
  try {
    const res = await apiPost('/api/ge/1c-import', $('importText').value, { contentType: 'text/plain; charset=utf-8' });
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

async function readImportFile() {
  const file = $('importFile').files[0];
  if (!file) return;
  try {
    $('importText').value = await file.text();
    setDialogMessage($('importMsg'), `📎 ${file.name}`);
  } catch (err) {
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
    $('importText').value = IMPORT_SAMPLES[b.dataset.importSample];
    setDialogMessage($('importMsg'), '');
  }));
  $$('[data-doc]').forEach((b) => b.addEventListener('click', () => loadSampleDocument(b.dataset.doc)));
}
onStartup(wireImports);
