// ---- What the page refuses itself: an amount it cannot read -----------------
// The core only ever sees minor units, so an amount that cannot be read one
// way only is sent as zero and reported here, at the field, as a blocking
// finding that replaces the core's "not positive" one. The light stays
// BLOCKED while the field holds it.
const AMOUNT_UNREADABLE = 'GE.AMOUNT.UNREADABLE';
const AMOUNT_TEXT_KEYS = {
  chars: 'amountErrChars', separators: 'amountErrSeparators', ambiguous: 'amountErrAmbiguous',
  decimals: 'amountErrDecimals', range: 'amountErrRange',
};

function amountFinding() {
  const a = formAmount();
  if (a.ok) return null;
  const pageText = { key: AMOUNT_TEXT_KEYS[a.reason], values: { amount: val('Amount'), ccy: a.currency, n: a.digits } };
  return {
    rule_id: AMOUNT_UNREADABLE, severity: 'BLOCK', field_path: 'Amount', iso_tag: 'Amt/InstdAmt',
    message: `Amount ${JSON.stringify(val('Amount'))} cannot be read: ${a.reason}`, page_text: pageText,
  };
}

// The result with the page's own findings added and the summary recounted.
function withFormChecks(result) {
  const own = amountFinding();
  if (!own) return result;
  const summary = resultSummary(result);
  const theirs = sortedFindings(result).filter((f) => f.rule_id !== 'GE.AMOUNT.NON_POSITIVE' && f.rule_id !== AMOUNT_UNREADABLE);
  const findings = [own, ...theirs];
  const count = (severity) => findings.filter((f) => f.severity === severity).length;
  return {
    ...result,
    summary: {
      ...summary, findings, signal: 'RED', can_release: false,
      block_count: count('BLOCK'), warn_count: count('WARN'), info_count: count('INFO'),
    },
  };
}
