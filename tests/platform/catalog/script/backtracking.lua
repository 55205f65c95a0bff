-- Twelve nested repetitions over thirty characters: the matcher backtracks for minutes.
return string.find(string.rep('a', 30), string.rep('a*', 12) .. 'b')
