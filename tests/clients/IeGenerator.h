#pragma once

#include <QString>

#include <random>
#include <vector>

// Builds state registrations that satisfy each state's published rule, computing the check
// digits from a random body, so that the tests do not rest on numbers copied from anywhere.
// Written apart from ValidadorIE on purpose: the two meet only in the tests.
class IeGenerator {
public:
    struct Form {
        const char* uf;
        const char* name;
        std::vector<int> prefixes; // allowed values of positions 1-2; empty: any
        std::vector<int> checkPositions; // 0-based positions in the generated text
        // prefix < 0 picks an allowed one at random; otherwise it is put at positions 1-2
        // (or after the "P" of the São Paulo rural form) and the digits are computed anyway.
        QString (*build)(IeGenerator& gen, int prefix);
    };

    explicit IeGenerator(unsigned seed = 20260701u);

    static const std::vector<Form>& forms();
    // Lengths of digits (after removing separators) the state accepts.
    static std::vector<int> acceptedLengths(const QString& uf);

    QString make(const Form& form, int prefix = -1) { return form.build(*this, prefix); }

    int digit();
    int between(int low, int high);
    std::vector<int> randomDigits(int count);
    // Two digits for positions 1-2: prefix when given, else one of allowed, else random.
    std::vector<int> prefixDigits(int prefix, const std::vector<int>& allowed);

private:
    std::mt19937 m_engine;
};
