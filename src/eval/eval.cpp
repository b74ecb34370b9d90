#include "eval/eval.h"

// Until the full evaluation is written, the score is the material balance.
Score evaluate(Score, Score) {
    return material[side] + pawn_material[side] - material[xside] - pawn_material[xside];
}
