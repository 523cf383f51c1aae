// Checks for the bank's account-movement service: a movement query before it
// leaves the terminal, and one movement that the bank returned.
#pragma once

#include "domain/account.h"
#include "support/result.h"

namespace vel::validator {

// Accepts a filter the bank's API takes: exactly one kind of selection (last
// movement timestamp, movement identifier, or account and period), a
// timestamp in the yyyy-MM-dd'T'HH:mm:ss.SSS layout when it is longer than a
// date, and a page size of 1 to 700 with a non-negative index. The errors
// are the API's own "INCORRECT_INPUT_DATA: ..." texts.
Status ValidateMovementFilter(const domain::MovementFilter& filter);

// Judges one movement the bank returned. Errors (blank identifier, a
// direction other than 0 or 1, a non-positive amount) make it invalid;
// warnings (a Vovizazn account that fails its IBAN check, a status short of
// Authorized) are reported but leave it valid.
domain::MovementValidationReport ValidateAccountMovement(const domain::AccountMovement& movement);

}  // namespace vel::validator
