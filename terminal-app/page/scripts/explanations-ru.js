// ---- Built-in Russian explanations of the account and rail findings --------
// These core findings have no rulepack text; what to check matters here,
// because the check digits are only repaired where they were left open.
const RU_EXPLANATIONS = {
  'GE.RAIL.CURRENCY_MISMATCH': { title: 'Система расчётов не проводит эту валюту', why: 'ATS и DLT проводят только лари, SEPA — только евро; платёж в другой валюте по ней не уйдёт, и комиссия будет посчитана неверно.', fix: 'Выберите предложенную систему расчётов.' },
  'GE.PMPG.POSTCODE_SHAPE': { title: 'Почтовый индекс не того вида', why: 'Индекс не похож на индекс страны (в Вовизазе — 4 цифры); возможно, он набран дважды или с ошибкой.', fix: 'Проверьте почтовый индекс.' },
  'GE.IBAN.DEBTOR_INVALID': { title: 'IBAN плательщика неверен', why: 'IBAN плательщика (GE, 22 символа) не прошёл проверку длины или контрольных цифр MOD-97.', fix: 'Сверьте IBAN с банковской выпиской. Исправление предлагается только для незаполненных контрольных цифр (00, XX).' },
  'GE.IBAN.CREDITOR_INVALID': { title: 'IBAN получателя неверен', why: 'Длина или контрольные цифры IBAN получателя (GE) не сходятся.', fix: 'Сверьте IBAN с инвойсом: пересчёт контрольных цифр отправил бы деньги на другой счёт.' },
  'GE.IBAN.FOREIGN_MOD97': { title: 'Иностранный IBAN не прошёл MOD-97', why: 'Контрольные цифры иностранного IBAN неверны — банк вернёт платёж.', fix: 'Сверьте IBAN с инвойсом: пересчёт контрольных цифр отправил бы деньги на другой счёт.' },
};
