<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>システムに従う</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>1分未満</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>履歴の受信に失敗しました。iPhone で再試行してください</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone の履歴を受信しました</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>ローカルネットワークでの受信を開始できません</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>このコンピュータのコピーを消去できません</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>iPhone の履歴を受信中…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>iPhone からの送信を待っています</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線ヘッドフォン</translation>
    </message>
</context>
</TS>
