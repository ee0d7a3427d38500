#pragma once

class QWidget;

// Alt+letter keys for the buttons, check boxes and options of a window, each unique within it
// and chosen from its caption, preferring the first letters of its words. The captions keep no
// `&`: a button's text stays as the captions table and the screen's model give it, and the key
// is drawn underlined by a style that the keyed controls are given. A caption changes its key
// only when the key's letter leaves it, unless `fresh` (a switch of language) picks them anew.
void assignAccessKeys(QWidget& window, bool fresh);
