#pragma once

struct Bank;
class ImportRun;

// The verdict on the target account. HoldsTransactions is a refusal that the append mode
// (Bypass Warnings) can lift.
enum class AccountCheck { Ready, Refused, HoldsTransactions };

// The check of the account that is to receive a file's transactions (pretrans): it must hold
// exactly one statement, numbered as its last statement, and no transaction or element.
// Takes the account's number as bankno and its last statement number as statno and returns
// the verdict. Each refusal shows its warning.
AccountCheck pretrans(ImportRun& s, const Bank& account);
