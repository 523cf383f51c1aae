// Phases 2 and 3 of the pipeline that every executed payment goes through:
// validate (complete from the BIC directory, run the validation engine, plan
// the correspondent routing, sum the payment up as nine structural blocks),
// then execute (render pain.001, the bank's SOAP order and the UBL invoice,
// queue the transaction, sign the envelope and release or hold it by the
// validation result). The pipeline keeps no state; it shares the transaction
// agent and the key vault, which lock themselves, so calls on different
// instructions may run on many threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/model.h"
#include "m2m/routing_plan.h"
#include "m2m/vault.h"
#include "queue/agent.h"
#include "support/json.h"

namespace vel::phases {

// Rule IDs of the two address-confidence warnings.
inline constexpr const char* kRuleConfidenceLowDebtor = "GE.PMPG.CONFIDENCE_LOW_DBTR";
inline constexpr const char* kRuleConfidenceLowCreditor = "GE.PMPG.CONFIDENCE_LOW_CDTR";
// The error code of a held transaction that has no blocking finding to name.
inline constexpr const char* kStructuralBlock = "STRUCTURAL_BLOCK";

// One structural block of the payment (1 to 9, in fixed order).
struct NineBlockCheck {
  int64_t BlockNumber = 0;
  std::string BlockName;
  bool Valid = false;   // no blocking finding belongs to the block
  std::string Detail;   // what the block holds, or why it failed
};
VEL_JSON_RECORD(NineBlockCheck, VEL_FIELD("block_number", BlockNumber), VEL_FIELD("block_name", BlockName),
                VEL_FIELD("valid", Valid), VEL_FIELD("detail", Detail))

struct M2MExecutionResult {
  std::string TransactionUUID;
  queue::TxState QueueState;  // "DONE" or "ERROR"
  m2m::RobotStatus RobotStatus;
  // 1.0 unless a caller that parsed the addresses sets its own figures.
  double AddressConfDbtr = 1.0;
  double AddressConfCdtr = 1.0;
  // The instruction the pipeline validated and mapped in place.
  std::shared_ptr<domain::PaymentInstruction> Payment;
  domain::ValidationSummary Summary;
  std::vector<NineBlockCheck> NineBlocks;
  m2m::M2MRoutingPlan RoutingPlan;
  m2m::M2MEnvelope SignedEnvelope;
  std::string Pain001XML;
  std::string TBCSOAPXML;
  std::string UBLInvoiceXML;
  // The whole audit log as it stood after this transaction's last step.
  bool AuditChainValid = false;
  int64_t AuditChainLen = 0;
  std::string AuditHeadHash;
  // This transaction's own entries, in log order.
  std::vector<queue::AuditEntry> AuditTrail;
};
VEL_JSON_RECORD(M2MExecutionResult, VEL_FIELD("transaction_uuid", TransactionUUID),
                VEL_FIELD("queue_state", QueueState), VEL_FIELD("robot_status", RobotStatus),
                VEL_FIELD("address_conf_dbtr", AddressConfDbtr), VEL_FIELD("address_conf_cdtr", AddressConfCdtr),
                VEL_FIELD("payment", Payment), VEL_FIELD("summary", Summary), VEL_FIELD("nine_blocks", NineBlocks),
                VEL_FIELD("routing_plan", RoutingPlan), VEL_FIELD("signed_envelope", SignedEnvelope),
                VEL_FIELD("pain001_xml", Pain001XML), VEL_FIELD("tbc_soap_xml", TBCSOAPXML),
                VEL_FIELD("ubl_invoice_xml", UBLInvoiceXML), VEL_FIELD("audit_chain_valid", AuditChainValid),
                VEL_FIELD("audit_chain_len", AuditChainLen), VEL_FIELD("audit_head_hash", AuditHeadHash),
                VEL_FIELD("audit_trail", AuditTrail))

struct ValidationOutcome {
  domain::ValidationSummary Summary;
  std::vector<NineBlockCheck> NineBlocks;
  m2m::M2MRoutingPlan RoutingPlan;
};

// Phase 2 on an instruction (changed in place). A confidence above 0 and
// below 0.8 adds a low-confidence warning to the findings after the summary
// was taken, so the summary does not count it; 0 means "not computed".
ValidationOutcome Phase2Validate(domain::PaymentInstruction* inst, double address_conf_dbtr,
                                 double address_conf_cdtr);

// The nine structural blocks of an instruction as it stands; empty for no
// instruction. A block fails on the first BLOCK finding whose rule ID starts
// with one of the block's prefixes; block 1 fails without an end-to-end ID.
std::vector<NineBlockCheck> buildNineBlocks(const domain::PaymentInstruction* inst);

// Phases 2 and 3 on a ready instruction (which must be present and is changed
// in place). The WS-Security strings go unchanged to the bank SOAP order.
// Every call queues one transaction, which ends DONE when the validation
// allows release and ERROR (with the first blocking rule ID) otherwise.
M2MExecutionResult ExecuteThreePhaseM2M(std::shared_ptr<domain::PaymentInstruction> inst,
                                        const std::string& wsse_username, const std::string& wsse_password,
                                        const std::string& wsse_nonce);

}  // namespace vel::phases
