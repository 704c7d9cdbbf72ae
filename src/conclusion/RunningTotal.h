#pragma once

class Station;
class Interaction;

// The "Total" action: every line total again from quantity and unit price (four decimals),
// the line's ICMS value set to 0, then the total label shows the sum with two decimals.
// Lets pending window events be handled once per row.
void recomputeRunningTotal(Station& station, Interaction& ui);
