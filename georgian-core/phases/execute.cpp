#include <utility>

#include "phases/pipeline.h"
#include "phases/ubl_invoice.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::phases {

namespace {

// The error code of a held transaction: the first blocking rule, in the
// order the findings arose.
std::string holdCode(const domain::PaymentInstruction& p) {
  for (const domain::Finding& f : p.Findings) {
    if (f.Severity == domain::kSeverityBlock) return f.RuleID;
  }
  return kStructuralBlock;
}

}  // namespace

M2MExecutionResult ExecuteThreePhaseM2M(std::shared_ptr<domain::PaymentInstruction> inst,
                                        const std::string& wsse_username, const std::string& wsse_password,
                                        const std::string& wsse_nonce) {
  queue::Agent& agent = queue::GetAgent();
  const m2m::Vault& vault = m2m::GetVault();
  M2MExecutionResult r;
  r.RobotStatus = vault.Status().Status;

  domain::PaymentInstruction& p = *inst;
  ValidationOutcome validated = Phase2Validate(&p, 1.0, 1.0);
  r.Summary = std::move(validated.Summary);
  r.NineBlocks = std::move(validated.NineBlocks);
  r.RoutingPlan = std::move(validated.RoutingPlan);

  // Rendered, queued and signed whatever the validation said: the release
  // gate below only decides whether the transaction is released or held.
  r.Pain001XML = xmlbuilder::BuildPain001V09(&p);
  r.TBCSOAPXML = xmlbuilder::BuildTBCImportPaymentOrderSOAP(&p, wsse_username, wsse_password, wsse_nonce);
  r.UBLInvoiceXML = BuildVovizaznUBLInvoiceFromPayment(&p);

  r.TransactionUUID = agent.CreateTransaction(p.MessageID, p.EndToEndID, p.Amount.FormatDecimal(),
                                              p.Amount.Currency, p.Debtor.NameLatin, p.Creditor.NameLatin,
                                              r.Pain001XML);
  // The transaction was created just above, so its moves cannot fail.
  (void)agent.MoveToProcessing(r.TransactionUUID);
  r.SignedEnvelope = vault.SignEnvelope(p.MessageID, r.Pain001XML, r.RoutingPlan);

  if (r.Summary.CanRelease && r.Summary.BlockCount == 0) {
    (void)agent.MoveToDone(r.TransactionUUID, r.SignedEnvelope.PayloadSHA256);
    r.QueueState = queue::kTxDone;
  } else {
    (void)agent.MoveToError(r.TransactionUUID, holdCode(p));
    r.QueueState = queue::kTxError;
  }

  const queue::AuditIntegrity integrity = agent.Audit().VerifyAuditIntegrity();
  r.AuditChainValid = integrity.Valid;
  r.AuditChainLen = integrity.Length;
  r.AuditHeadHash = integrity.HeadHash;
  r.AuditTrail = agent.Audit().GetAuditTrail(r.TransactionUUID);
  r.Payment = std::move(inst);
  return r;
}

}  // namespace vel::phases
