#!/usr/bin/perl
# The peer figure of scripts/bench: Debian's Finance::QIF (libfinance-qif-perl) reads every
# record of a QIF file, as the import's intake, scans and parse read it into staged rows.
#   perl bench/finance_qif_parse.pl FILE
# Prints the records read by header. Its warnings about fields it does not know (the
# account list's "/" and "$") are left out: they are no part of the work measured.
use strict;
use warnings;
use Finance::QIF;

local $SIG{__WARN__} = sub {};
my $qif = Finance::QIF->new(file => $ARGV[0], autodetect => 1);
my %records;
while (my $record = $qif->next) { $records{$record->{header}}++; }
print join(", ", map { "$_ $records{$_}" } sort keys %records), "\n";
