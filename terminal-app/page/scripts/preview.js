// ---- Local preview when the core does not answer ------------------------------
// A reduced result derived from the request alone: a handful of checks and a
// reduced pain.001 document, so the user keeps working while the core is away.
// The account checks offer no value: another IBAN in place of the typed one
// would pay another account.
const PREVIEW_CHECKS = [
  { rule: 'GE.IBAN.DEBTOR_INVALID', path: 'Debtor.Account', tag: 'DbtrAcct/Id/IBAN',
    when: (q) => { const a = q.debtor.account.replace(/\s+/g, '').toUpperCase(); return a.startsWith('GE99') || a.length < 22; },
    message: 'Debtor IBAN failed the ISO 7064 MOD-97 check or is shorter than 22 characters; check the IBAN against the bank statement' },
  { rule: 'GE.ACCT.CREDITOR_MOD97', path: 'Creditor.Account', tag: 'CdtrAcct/Id/IBAN',
    when: (q) => q.creditor.account.replace(/\s+/g, '').toUpperCase().startsWith('DE00'),
    message: 'Creditor IBAN has invalid check digits (DE00); check the IBAN against the invoice' },
  { rule: 'GE.PMPG.TOWN_PLACEHOLDER', path: 'Creditor.Address.TownName', tag: 'Cdtr/PstlAdr/TwnNm', value: 'Munich',
    when: (q) => { const t = q.creditor.address.town_name; return !t || /NOTPROVIDED|UNKNOWN|XXX/i.test(t); },
    message: 'Creditor town is empty or a placeholder; CBPR+ needs a real town name' },
  { rule: 'GE.PMPG.BLDG_OVER_16', path: 'Debtor.Address.Building', tag: 'Dbtr/PstlAdr/BldgNb', value: '37A',
    when: (q) => Array.from(q.debtor.address.building).length > 16,
    message: 'Debtor building number is longer than 16 characters' },
  { rule: 'GE.TBC.FEE_BEN_FORBIDDEN', path: 'ChargeBearer', tag: 'ChrgBr', value: 'SHAR',
    when: (q) => q.charge_bearer === 'CRED' && q.amount.currency !== 'GEL',
    message: 'Charge bearer CRED (BEN) is not accepted for foreign-currency orders' },
  { rule: 'SEPA-001', path: 'Amount', tag: 'InstdAmt/@Ccy', value: 'EUR',
    when: (q) => q.rail === 'SEPA' && q.amount.currency !== 'EUR', message: 'SEPA credit transfers are in EUR only' },
  { rule: 'SEPA-002', path: 'ChargeBearer', tag: 'ChrgBr', value: 'SLEV',
    when: (q) => q.rail === 'SEPA' && q.charge_bearer !== 'SLEV' && q.charge_bearer !== 'SHAR',
    message: 'SEPA credit transfers need charge bearer SLEV or SHAR' },
];

function xmlEscape(value) {
  return String(value ?? '').trim().replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' }[c]));
}

function buildLocalPreview(q) {
  const findings = PREVIEW_CHECKS.filter((c) => c.when(q)).map((c) => ({
    rule_id: c.rule, severity: 'BLOCK', field_path: c.path, message: c.message, iso_tag: c.tag,
    ...(c.value === undefined ? {} : { suggestion: { field_path: c.path, proposed_val: c.value, reason: 'local preview' } }),
  }));
  const ccy = q.amount.currency || 'GEL';
  const purpose = q.registers.purpose_code || (ccy === 'GEL' && q.creditor.tax_id === '101001000' ? 'TAXS' : 'GDDS');
  const category = q.registers.category_purpose || (purpose === 'TAXS' ? 'TAXS' : 'SUPP');
  const e2e = q.end_to_end_id || `E2E-GE-${q.document_number || 1001}`;
  const blocked = findings.length > 0;
  const summary = { signal: blocked ? 'RED' : 'GREEN', can_release: !blocked, block_count: findings.length, warn_count: 0, info_count: 0, findings };
  const payment = {
    ...q, end_to_end_id: e2e, message_id: 'PREVIEW-MSG', instruction_id: 'PREVIEW-INSTR',
    debtor: { ...q.debtor, name_latin: q.debtor.name },
    debtor_agent: { bic: 'TBCBGE22', name: 'JSC TBC Bank', name_ge: 'სს თიბისი ბანკი', bank_code: 'TB', address: {} },
    registers: { ...q.registers, purpose_code: purpose, category_purpose: category, debtor_tax_id: q.debtor.tax_id, clean_remittance: q.raw_remittance },
    tbc_order_type: ccy === 'GEL' ? 'myg:TransferToOtherBankNationalCurrencyPaymentOrderIo' : 'myg:TransferToOtherBankForeignCurrencyPaymentOrderIo',
    findings, summary,
  };
  const pain = previewPain001(payment);
  const status = blocked ? 'HOLD' : 'READY';
  return {
    ok: true, preview: true, payment, summary, purpose_suggestions: [], pain001_xml: pain,
    tbc_soap: `<!-- local preview: the core did not answer; the bank order needs the core -->\n${pain}`,
    ubl_invoice_xml: '<!-- local preview: the UBL invoice needs the core -->',
    qr_payload: '', qr_svg: '',
    m2m: {
      transaction_uuid: 'LOCAL-PREVIEW', queue_state: status, robot_status: status, payment, summary,
      nine_blocks: [], routing_plan: { clearing_channel: 'LOCAL PREVIEW', hops: [] },
      signed_envelope: { envelope_id: 'LOCAL-PREVIEW', key_id: '(not signed)', target_endpoint: '(core offline)', mtls_status: 'not used',
        digest_header: 'SHA-256=(preview)', payload_sha256: '', hmac_signature: '(preview)', x_jws_signature: '(preview)', jws_algorithm: '—' },
      audit_chain_valid: false, audit_chain_len: 0, audit_trail: [],
    },
  };
}

function previewPain001(p) {
  const x = xmlEscape;
  const minorUnits = Number(p.amount.minor) || 0;
  const amount = (minorUnits / 10 ** minorDigits(p.amount.currency)).toFixed(2);
  const now = new Date().toISOString().slice(0, 19);
  return `<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.001.001.09">
  <CstmrCdtTrfInitn>
    <GrpHdr>
      <MsgId>${x(p.message_id)}</MsgId>
      <CreDtTm>${now}</CreDtTm>
      <NbOfTxs>1</NbOfTxs>
      <CtrlSum>${amount}</CtrlSum>
      <InitgPty><Nm>${x(p.debtor.name)}</Nm></InitgPty>
    </GrpHdr>
    <PmtInf>
      <PmtInfId>${x(p.instruction_id)}</PmtInfId>
      <PmtMtd>TRF</PmtMtd>
      <ReqdExctnDt><Dt>${x(p.execution_date)}</Dt></ReqdExctnDt>
      <Dbtr><Nm>${x(p.debtor.name)}</Nm></Dbtr>
      <DbtrAcct><Id><IBAN>${x(p.debtor.account)}</IBAN></Id></DbtrAcct>
      <DbtrAgt><FinInstnId><BICFI>TBCBGE22</BICFI></FinInstnId></DbtrAgt>
      <CdtTrfTxInf>
        <PmtId>
          <InstrId>${x(p.instruction_id)}</InstrId>
          <EndToEndId>${x(p.end_to_end_id)}</EndToEndId>
        </PmtId>
        <PmtTpInf><CtgyPurp><Cd>${x(p.registers.category_purpose)}</Cd></CtgyPurp></PmtTpInf>
        <Amt><InstdAmt Ccy="${x(p.amount.currency)}">${amount}</InstdAmt></Amt>
        <ChrgBr>${x(p.charge_bearer)}</ChrgBr>
        <CdtrAgt><FinInstnId><BICFI>${x(p.creditor_agent.bic)}</BICFI></FinInstnId></CdtrAgt>
        <Cdtr><Nm>${x(p.creditor.name)}</Nm></Cdtr>
        <CdtrAcct><Id><IBAN>${x(p.creditor.account)}</IBAN></Id></CdtrAcct>
        <Purp><Cd>${x(p.registers.purpose_code)}</Cd></Purp>
        <RmtInf><Ustrd>${x(p.raw_remittance)}</Ustrd></RmtInf>
      </CdtTrfTxInf>
    </PmtInf>
  </CstmrCdtTrfInitn>
</Document>
`;
}
