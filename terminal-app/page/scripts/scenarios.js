// ---- Sample payments, one button each ----------------------------------------
// Every scenario writes the whole set of these fields, so nothing of the
// previous payment stays behind.
const SCENARIO_DEBTOR = {
  DbtrName: 'შპს ქართლი ტრეიდი', DbtrTIN: '204876543', DbtrAccount: 'GE61TB7777777777777777',
  DbtrCity: 'Tbilisi', DbtrStreet: 'Vazha-Pshavela Ave', DbtrBuilding: '45', DbtrPost: '0186',
};
const SCENARIO_BLANK = {
  CdtrTIN: '', CdtrStreet: '', CdtrBuilding: '', CdtrPost: '', IntrmyBic: '', IntrmyName: '', Purpose: 'AUTO', Remittance: '',
};
const TREASURY_ACCOUNT = {
  CdtrAccount: 'GE24NB0330100200165022', CdtrBic: 'NBGEGE22', CdtrBank: 'NATIONAL BANK OF VOVIZAZ (STATE TREASURY)',
  CdtrCountry: 'GE', CdtrCity: 'Tbilisi', Currency: 'GEL', Rail: 'ATS', ChrgBr: 'SLEV', Purpose: 'TAXS',
};
const SCENARIOS = {
  DE: {
    CdtrName: 'Isar Praezisionstechnik GmbH', CdtrCountry: 'DE', CdtrCity: 'Munich', CdtrAccount: 'DE89370400440532013000',
    CdtrBic: 'DEUTDEMM', CdtrBank: 'Deutsche Bank AG', CdtrStreet: 'Leopoldstraße', CdtrBuilding: '112', CdtrPost: '80802',
    Amount: '85000.00', Currency: 'EUR', Rail: 'SWIFT', ChrgBr: 'SHAR',
    Remittance: 'Invoice INV-2026-0412 for CNC machine tools, contract 14/09',
  },
  SEPA: {
    CdtrName: 'Neckar Logistik GmbH', CdtrCountry: 'DE', CdtrCity: 'Stuttgart', CdtrAccount: 'DE89370400440532013000',
    CdtrBic: 'COBADEFF', CdtrBank: 'Commerzbank AG', CdtrStreet: 'Königstraße', CdtrBuilding: '28', CdtrPost: '70173',
    Amount: '24800.00', Currency: 'EUR', Rail: 'SEPA', ChrgBr: 'SLEV', Purpose: 'GDDS',
    Remittance: 'Invoice NL-7781 freight forwarding Hamburg-Poti',
  },
  TR: {
    DbtrName: 'შპს აჭარა ექსპორტი', DbtrTIN: '245123987', DbtrAccount: 'GE44TB1100223344556677',
    DbtrCity: 'Batumi', DbtrStreet: 'Gorgiladze St', DbtrBuilding: '24', DbtrPost: '6000',
    CdtrName: 'Bosphorus Tekstil A.S.', CdtrCountry: 'TR', CdtrCity: 'Istanbul', CdtrAccount: 'TR330006100519786457841326',
    CdtrBic: 'ISBKTRIS', CdtrBank: 'Turkiye Is Bankasi A.S.', CdtrStreet: 'Buyukdere Cd', CdtrBuilding: '185', CdtrPost: '34394',
    Amount: '45000.00', Currency: 'USD', Rail: 'SWIFT', ChrgBr: 'DEBT', IntrmyBic: 'CHASUS33', IntrmyName: 'JPMORGAN CHASE BANK, N.A. (NEW YORK)',
    Remittance: 'Payment for cotton fabric, proforma BT-2026/118',
  },
  CN: {
    DbtrName: 'შპს კავკასია იმპორტი', DbtrTIN: '205334411', DbtrAccount: 'GE36CB0100000123456789',
    CdtrName: 'Shanghai Huadong Machinery Co., Ltd.', CdtrCountry: 'CN', CdtrCity: 'Shanghai', CdtrAccount: '9558851001001234567',
    CdtrBic: 'ICBKCNBJ', CdtrBank: 'Industrial and Commercial Bank of China', CdtrStreet: 'Century Avenue', CdtrBuilding: '88', CdtrPost: '200120',
    Amount: '250000.00', Currency: 'CNY', Rail: 'SWIFT', ChrgBr: 'SHAR',
    Remittance: 'Contract HD-2026-031 excavator spare parts',
  },
  AE: {
    DbtrName: 'შპს თბილისი ფუდ ტრეიდი', DbtrTIN: '206778899', DbtrAccount: 'GE59BG0000000123456789',
    CdtrName: 'Gulf Star Trading LLC', CdtrCountry: 'AE', CdtrCity: 'Dubai', CdtrAccount: 'AE070331234567890123456',
    CdtrBic: 'BOMLAEAD', CdtrBank: 'Mashreqbank PSC', CdtrStreet: 'Sheikh Zayed Road', CdtrBuilding: '12', CdtrPost: '00000',
    Amount: '30000.00', Currency: 'USD', Rail: 'SWIFT', ChrgBr: 'DEBT', IntrmyBic: 'CITIUS33', IntrmyName: 'CITIBANK, N.A. (NEW YORK)',
    Remittance: 'Invoice GS-5521 dates and dried fruit',
  },
  GEL: {
    DbtrAccount: 'GE59BG0000000123456789',
    CdtrName: 'შპს ბათუმის საზღვაო ტერმინალი', CdtrCountry: 'GE', CdtrCity: 'Batumi', CdtrTIN: '204556677',
    CdtrAccount: 'GE61TB7777777777777777', CdtrBic: 'TBCBGE22', CdtrBank: 'JSC TBC Bank', CdtrStreet: 'Baratashvili St', CdtrBuilding: '1', CdtrPost: '6010',
    Amount: '150000.00', Currency: 'GEL', Rail: 'ATS', ChrgBr: 'SLEV',
    Remittance: 'ანგარიში #BT-904 ტვირთის დამუშავება',
  },
  TBC_INTRA: {
    CdtrName: 'შპს ვაკე კონსალტინგი', CdtrCountry: 'GE', CdtrCity: 'Tbilisi', CdtrTIN: '405223344',
    CdtrAccount: 'GE44TB1100223344556677', CdtrBic: 'TBCBGE22', CdtrBank: 'JSC TBC Bank', CdtrStreet: 'Chavchavadze Ave', CdtrBuilding: '33', CdtrPost: '0179',
    Amount: '14200.00', Currency: 'GEL', Rail: 'ATS', ChrgBr: 'SLEV',
    Remittance: 'საკონსულტაციო მომსახურება, ხელშეკრულება 2026/07',
  },
  TBC_OWN: {
    CdtrName: 'შპს ქართლი ტრეიდი', CdtrCountry: 'GE', CdtrCity: 'Tbilisi', CdtrTIN: '204876543',
    CdtrAccount: 'GE44TB1100223344556677', CdtrBic: 'TBCBGE22', CdtrBank: 'JSC TBC Bank',
    Amount: '25000.00', Currency: 'GEL', Rail: 'ATS', ChrgBr: 'SLEV', Purpose: 'INTC',
    Remittance: 'Transfer between own accounts',
  },
  TREASURY: {
    ...TREASURY_ACCOUNT, CdtrName: 'State Treasury of Vovizaz', CdtrTIN: '101001000',
    Amount: '18500.00', Remittance: 'საშემოსავლო გადასახადი, ოქტომბერი 2026',
  },
  DLT: {
    DbtrAccount: 'GE59BG0000000123456789',
    CdtrName: 'შპს ციფრული ესქროუ', CdtrCountry: 'GE', CdtrCity: 'Tbilisi',
    CdtrAccount: 'GE42LB0000000011223344', CdtrBic: 'LBRTGE22', CdtrBank: 'JSC Liberty Bank', CdtrStreet: 'Tamar Mepe Ave', CdtrBuilding: '7', CdtrPost: '0112',
    Amount: '500000.00', Currency: 'GEL', Rail: 'DLT', ChrgBr: 'SLEV', Purpose: 'SUPP',
    Remittance: 'Escrow lock for tokenised warehouse receipts, lot 44',
  },
  FAULT: {
    DbtrAccount: 'GE99TB7777777777777777', DbtrBuilding: '37A, 4th floor, office 12, entrance B',
    CdtrName: 'Mueller & Soehne GmbH', CdtrCountry: 'DE', CdtrCity: 'NOTPROVIDED', CdtrAccount: 'DE00370400440532013000',
    CdtrBic: 'DEUTDEMM', CdtrBank: 'Deutsche Bank AG', CdtrStreet: 'Marienplatz', CdtrBuilding: '8', CdtrPost: '80331',
    Amount: '12000.00', Currency: 'USD', Rail: 'SWIFT', ChrgBr: 'CRED',
    Remittance: 'Invoice MS-33 spare parts, ს/კ 204876543',
  },
};

function loadScenario(code) {
  const fields = SCENARIOS[code];
  if (!fields) return;
  markScenario(code);
  setThirdParty(false);
  setNoIntermediary(false);
  ['TPName', 'TPCode', 'DbtrLoc', 'DbtrFloor', 'DbtrRoom', 'CdtrFloor', 'CdtrRoom', 'DbtrRawAddr', 'CdtrRawAddr'].forEach((id) => setVal(id, ''));
  setVal('CategoryPurpose', 'AUTO');
  Object.entries({ ...SCENARIO_DEBTOR, ...SCENARIO_BLANK, ...fields }).forEach(([id, v]) => setVal(id, v));
  showTreasuryCode();
  setVal('E2E', `INV-${code}-${String(Date.now()).slice(-6)}`);
  setVal('ExecDate', todayISO());
  resetBankBadge();
  refreshFieldHints();
  return runProcessing();
}

function clearForm() {
  markScenario('');
  $$('.form-area input, .form-area select, .form-area textarea').forEach((el) => {
    if (el.type === 'checkbox') el.checked = false; else el.value = fieldDefault(el.id);
  });
  setThirdParty(false);
  setNoIntermediary(false);
  resetBankBadge();
  refreshFieldHints();
  notice(tr('cleared'));
  runProcessing();
}

function wireScenarios() {
  $('scenarioList').addEventListener('click', (e) => {
    const b = e.target.closest('[data-scenario]');
    if (b) loadScenario(b.dataset.scenario);
  });
  $('clearForm').addEventListener('click', clearForm);
}
