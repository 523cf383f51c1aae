// ---- Texts of the console in three languages (English is the fallback) ----
const TEXTS = {
  en: {
    title: 'Daduruz Uruv · Officer console', officerKey: 'Officer key', language: 'Language',
    skipToList: 'Skip to the payments', payments: 'Payments', search: 'Search',
    searchHint: 'Reference, name, account, amount… (press /)', colRef: 'Reference', colDate: 'Date',
    colDebtor: 'Payer', colCreditor: 'Beneficiary', colAmount: 'Amount', colBook: 'Book',
    prev: '← Newer', next: 'Older →', details: 'Payment', pickOne: 'Choose a payment from the list (↑ ↓ and Enter).',
    release: 'Release', settle: 'Settle', reject: 'Reject', hold: 'Hold', reasonCode: 'Reason code', note: 'Note',
    pain001: 'pain.001 as received', pain002: 'pain.002 status report', all: 'All',
    Ready: 'Ready', Hold: 'Hold', Sent: 'Sent', Done: 'Done', Rejected: 'Rejected',
    page: 'Payments {from}–{to}', empty: 'No payments.', unreachable: 'The book does not answer: {error}',
    factMsg: 'Message', factE2E: 'End-to-end', factUETR: 'UETR', factStatus: 'Status', factRail: 'Rail',
    factPurpose: 'Purpose', factRemittance: 'Remittance', factFee: 'Fee', factNote: 'Officer note',
    factReason: 'Reason', findings: 'Findings', noFindings: 'No findings.', needKey: 'Enter the officer key first.',
    needReason: 'Enter an ISO reason code (for example AC01).', needNote: 'Enter a note saying why.',
    done: '{id}: {book}',
  },
  ka: {
    title: 'დადურუზ ურუვი · ოფიცრის კონსოლი', officerKey: 'ოფიცრის გასაღები', language: 'ენა',
    skipToList: 'გადასვლა გადახდებზე', payments: 'გადახდები', search: 'ძიება',
    searchHint: 'რეფერენსი, სახელი, ანგარიში, თანხა… (დააჭირეთ /)', colRef: 'რეფერენსი', colDate: 'თარიღი',
    colDebtor: 'გადამხდელი', colCreditor: 'მიმღები', colAmount: 'თანხა', colBook: 'სტატუსი',
    prev: '← ახალი', next: 'ძველი →', details: 'გადახდა', pickOne: 'აირჩიეთ გადახდა სიიდან (↑ ↓ და Enter).',
    release: 'გაშვება', settle: 'დასრულება', reject: 'უარყოფა', hold: 'შეჩერება', reasonCode: 'მიზეზის კოდი',
    note: 'შენიშვნა', pain001: 'მიღებული pain.001', pain002: 'pain.002 სტატუსის ანგარიში', all: 'ყველა',
    Ready: 'მზადაა', Hold: 'შეჩერებული', Sent: 'გაგზავნილი', Done: 'შესრულებული', Rejected: 'უარყოფილი',
    page: 'გადახდები {from}–{to}', empty: 'გადახდები არ არის.', unreachable: 'წიგნი არ პასუხობს: {error}',
    factMsg: 'შეტყობინება', factE2E: 'End-to-end', factUETR: 'UETR', factStatus: 'სტატუსი', factRail: 'არხი',
    factPurpose: 'დანიშნულება', factRemittance: 'დანიშნულების ტექსტი', factFee: 'საკომისიო',
    factNote: 'ოფიცრის შენიშვნა', factReason: 'მიზეზი', findings: 'შენიშვნები', noFindings: 'შენიშვნები არ არის.',
    needKey: 'ჯერ შეიყვანეთ ოფიცრის გასაღები.', needReason: 'შეიყვანეთ ISO მიზეზის კოდი (მაგ. AC01).',
    needNote: 'შეიყვანეთ შენიშვნა მიზეზით.', done: '{id}: {book}',
  },
  ru: {
    title: 'Дадуруз Урув · Консоль офицера', officerKey: 'Ключ офицера', language: 'Язык',
    skipToList: 'Перейти к платежам', payments: 'Платежи', search: 'Поиск',
    searchHint: 'Референс, имя, счёт, сумма… (нажмите /)', colRef: 'Референс', colDate: 'Дата',
    colDebtor: 'Плательщик', colCreditor: 'Получатель', colAmount: 'Сумма', colBook: 'Статус',
    prev: '← Новее', next: 'Старше →', details: 'Платёж', pickOne: 'Выберите платёж в списке (↑ ↓ и Enter).',
    release: 'Провести', settle: 'Исполнить', reject: 'Отклонить', hold: 'Задержать', reasonCode: 'Код причины',
    note: 'Примечание', pain001: 'Полученный pain.001', pain002: 'Отчёт о статусе pain.002', all: 'Все',
    Ready: 'Готов', Hold: 'Задержан', Sent: 'Отправлен', Done: 'Исполнен', Rejected: 'Отклонён',
    page: 'Платежи {from}–{to}', empty: 'Платежей нет.', unreachable: 'Книга не отвечает: {error}',
    factMsg: 'Сообщение', factE2E: 'End-to-end', factUETR: 'UETR', factStatus: 'Статус', factRail: 'Канал',
    factPurpose: 'Назначение', factRemittance: 'Текст назначения', factFee: 'Комиссия',
    factNote: 'Примечание офицера', factReason: 'Причина', findings: 'Замечания', noFindings: 'Замечаний нет.',
    needKey: 'Сначала введите ключ офицера.', needReason: 'Введите код причины ISO (например AC01).',
    needNote: 'Введите примечание с причиной.', done: '{id}: {book}',
  },
};
let lang = 'en';
const languageHandlers = [];

// A text in the current language with {name} placeholders filled.
function tr(key, values = {}) {
  const text = (TEXTS[lang] && TEXTS[lang][key]) || TEXTS.en[key] || key;
  return text.replace(/\{(\w+)\}/g, (m, name) => (name in values ? String(values[name]) : m));
}

function setLang(next) {
  lang = TEXTS[next] ? next : 'en';
  document.documentElement.lang = lang;
  try { localStorage.setItem('vel.officer.lang', lang); } catch (_) { /* private mode */ }
  $$('[data-i18n]').forEach((el) => { el.textContent = tr(el.dataset.i18n); });
  $$('[data-i18n-placeholder]').forEach((el) => { el.placeholder = tr(el.dataset.i18nPlaceholder); });
  document.title = tr('title');
  languageHandlers.forEach((fn) => fn());
}
const onLanguageChange = (fn) => languageHandlers.push(fn);
