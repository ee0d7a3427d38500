#pragma once

struct Bank;
class ImportWizard;

// The check of the account that is to receive a file's transactions (pretrans): it must hold
// exactly one statement, numbered as its last statement, and no transaction or element.
// Takes the account's number as bankno and its last statement number as statno, sets goon
// to the verdict and returns it. Each refusal shows its warning; an account that already holds
// transactions also shows cmdBypass and leaves append mode (AddMoreData) off.
bool pretrans(ImportWizard& w, const Bank& account);
